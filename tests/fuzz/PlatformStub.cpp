// The input-script target parses scripts and never applies a step, so the
// runner's camera and UI are not linked in: these stand in for them.
#include "app/Platform.h"

namespace inkapp {

void Platform::RegisterComponents() {}
bool Platform::WorldToScreen(const ink::Vec3&, ink::Vec2&, std::string& error) {
    error = "no camera in the fuzz target";
    return false;
}
bool Platform::ClickButton(const std::string&, std::string& error) {
    error = "no UI in the fuzz target";
    return false;
}
bool Platform::OpenWindow(const std::string&, std::string& error) {
    error = "no UI in the fuzz target";
    return false;
}

}  // namespace inkapp
