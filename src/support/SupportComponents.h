#pragma once
// Registers the support component types that templates can name: "SoundMgr",
// "SceneObjectPool", "TimeDelayCtrl", "TriggerProxy", "ColliderProxy",
// "ModelRotate" and the user-interface helpers.
void RegisterSupportComponents();
