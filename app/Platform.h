#pragma once
// What the runner needs of the engine's camera and UI, in one place.
#include <string>

#include "engine/core/Math.h"

namespace inkapp {

class Platform {
public:
    // Registers every engine and game component type that templates can name.
    static void RegisterComponents();
    // Projects a world point through the main camera to screen pixels (origin
    // bottom-left). False, with a reason, when there is no main camera.
    static bool WorldToScreen(const ink::Vec3& world, ink::Vec2& screen, std::string& error);
    // Clicks the button at "WindowName/path/to/button" (the window object is
    // "Win_" + WindowName). False, with a reason, when there is no such live button.
    static bool ClickButton(const std::string& path, std::string& error);
    // Opens the window of that class through the window manager. False, with a
    // reason, when it cannot be had (no such layout, or no window class on it).
    static bool OpenWindow(const std::string& name, std::string& error);
};

}  // namespace inkapp
