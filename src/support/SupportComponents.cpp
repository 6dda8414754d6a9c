/*
 * Enters the support component types into the engine's ComponentRegistry, each under a string
 * equal to its class name. The entries do not depend on one another, but a name can be resolved
 * only once this has run.
 */
#include "src/support/SupportComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "src/support/Adapt.h"
#include "src/support/AnimText.h"
#include "src/support/ColliderProxy.h"
#include "src/support/DragUI.h"
#include "src/support/FlickerProxy.h"
#include "src/support/ModelRotate.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/SoundMgr.h"
#include "src/support/TimeDelayCtrl.h"
#include "src/support/TriggerProxy.h"

void RegisterSupportComponents() {
    // The string is the lookup key: if a class is renamed, its string must stay, or templates
    // using the old name no longer match. A new type needs its header included above and its own
    // entry here.
    ink::ComponentRegistry::Register<SoundMgr>("SoundMgr");
    ink::ComponentRegistry::Register<SceneObjectPool>("SceneObjectPool");
    ink::ComponentRegistry::Register<TimeDelayCtrl>("TimeDelayCtrl");
    ink::ComponentRegistry::Register<TriggerProxy>("TriggerProxy");
    ink::ComponentRegistry::Register<ColliderProxy>("ColliderProxy");
    ink::ComponentRegistry::Register<ModelRotate>("ModelRotate");
    ink::ComponentRegistry::Register<FlickerProxy>("FlickerProxy");
    ink::ComponentRegistry::Register<DragUI>("DragUI");
    ink::ComponentRegistry::Register<Adapt>("Adapt");
    ink::ComponentRegistry::Register<AnimText>("AnimText");
}
