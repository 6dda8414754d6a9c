/*
 * Connects the runner to the engine's camera and UI and to the game's window manager, keeping no
 * state of its own. Registration goes through the engine's component sets, then the game's.
 * Projection, window opening and clicking each report failure as false with a reason in `error`.
 */
#include "app/Platform.h"

#include "app/OneLine.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "src/analytics/ZeltSDKBundleBehaviour.h"
#include "src/framework/Launch.h"
#include "src/game/level/CameraMovement.h"
#include "src/game/opposition/AnimCallBack1.h"
#include "src/support/SupportComponents.h"
#include "src/ui/BaseWindow.h"
#include "src/ui/WindowComponents.h"
#include "src/ui/WindowMgr.h"

namespace inkapp {

void Platform::RegisterComponents() {
    ink::RegisterAudioComponents();
    ink::RegisterAnimComponents();
    ink::RegisterUIComponents();
    ink::RegisterPhysicsComponents();
    ink::RegisterNavComponents();
    ink::RegisterRenderComponents();
    RegisterFrameworkComponents();
    RegisterSupportComponents();
    RegisterLevelComponents();
    RegisterOppositionComponents();
    ZeltGames::Bundles::Internal::RegisterAnalyticsComponents();
    RegisterWindowComponents();
    InstallStateWindows();
}

bool Platform::WorldToScreen(const ink::Vec3& world, ink::Vec2& screen, std::string& error) {
    // Looked up on each call, so a change of main camera counts from the next projection.
    ink::Camera* cam = ink::Camera::main();
    if (!cam) {
        error = "no main camera to project the world point through";
        return false;
    }
    ink::Vec3 s = cam->WorldToScreenPoint(world);
    // A depth of 0 or less has no usable screen position: z = -5 is refused and `screen` keeps its
    // old value, while z = 12 passes x and y on.
    if (s.z <= 0) {
        error = "the world point is behind the main camera";
        return false;
    }
    screen = {s.x, s.y};
    return true;
}

// True means the manager could supply the window; the result of the opening call itself is not
// examined.
bool Platform::OpenWindow(const std::string& name, std::string& error) {
    // The manager logs why a window cannot be had; the step says which it was.
    if (!WindowMgr::Instance().GetWindow(name)) {
        error = "no window \"" + OneLine(name) + "\" to open (ui/Win_" + OneLine(name) + ")";
        return false;
    }
    WindowMgr::Instance().OpenWindow(name);
    return true;
}

bool Platform::ClickButton(const std::string& path, std::string& error) { return ink::UI::ClickButtonAt(path, error); }

}  // namespace inkapp
