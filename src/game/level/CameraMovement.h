#pragma once
// A camera that trails an object smoothly: on creation it takes its offset from
// the followed object (the one tagged "Player" unless `player` is set), then in
// every physics step it closes the fraction `smooth` x step time (at most all)
// of the gap to that object's position plus the offset. The game's own camera is
// driven by CameraCtrl; this component is for scenes that want a follow camera.
//
// Template fields ("CameraMovement"): "smooth": float, follow rate per second (1.5).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class CameraMovement : public ink::Component {
public:
    std::string_view typeName() const override { return "CameraMovement"; }
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

    // One physics step of `dt` seconds. Without a followed object it does nothing.
    void FixedStep(float dt);

    ink::Ref<ink::GameObject> player;
    float smooth = 1.5f;

private:
    ink::Vec3 relCameraPos{0, 0, 0};
};

// Registers the level's component types for templates ("CameraMovement").
void RegisterLevelComponents();
