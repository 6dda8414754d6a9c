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

// The field targets ("start:0", "coin:3", "gate:Plus5") name objects of the
// running game; the parser only asks whether a name has that shape.
#include "app/FieldTargets.h"

namespace inkapp {

bool IsFieldTargetName(std::string_view name) {
    size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon + 1 >= name.size()) return false;
    std::string_view kind = name.substr(0, colon), rest = name.substr(colon + 1);
    if (kind == "gate") return true;
    if (kind != "start" && kind != "coin") return false;
    return rest.find_first_not_of("0123456789") == std::string_view::npos;
}

bool FieldTargetPosition(std::string_view, ink::Vec3&, std::string& error) {
    error = "no game in the fuzz target";
    return false;
}

}  // namespace inkapp
