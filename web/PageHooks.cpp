// What the page (and the browser test) can ask the running game, through
// Module.ccall. Only the browser build has these.
#include <array>
#include <string>

#include <emscripten.h>

#include "app/Platform.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace {
std::string g_answer;  // the last answer; valid until the next call
}

extern "C" {

// The centre of the button at "WindowName/path/to/button" (the window object is
// "Win_" + WindowName) in drawing-buffer pixels, origin top-left, as "[x,y]"; or
// {"error": "..."} when there is no such live object.
EMSCRIPTEN_KEEPALIVE const char* ink_web_button_center(const char* windowAndPath) {
    std::string path = windowAndPath ? windowAndPath : "";
    size_t slash = path.find('/');
    ink::World* world = ink::World::CurrentOrNull();
    ink::GameObject* window =
        slash == std::string::npos || !world ? nullptr : world->FindObjectByName("Win_" + path.substr(0, slash));
    ink::Transform* t = window ? window->transform().Find(path.substr(slash + 1)) : nullptr;
    ink::RectTransform* rect = t ? t->gameObject().GetComponent<ink::RectTransform>() : nullptr;
    if (!rect || !t->gameObject().activeInHierarchy()) {
        g_answer = "{\"error\":\"no live UI object \\\"" + path + "\\\"\"}";
        return g_answer.c_str();
    }
    ink::Vec2 sum(0, 0);
    for (const ink::Vec3& corner : rect->GetWorldCorners()) sum += ink::RectTransformUtility::WorldToScreenPoint(corner);
    ink::Vec2 c = sum / 4.0f;
    g_answer = "[" + std::to_string(c.x) + "," + std::to_string(ink::Screen::height() - c.y) + "]";
    return g_answer.c_str();
}

// A world point seen through the main camera, in drawing-buffer pixels, origin
// top-left, as "[x,y]"; or {"error": "..."} without a main camera in front of it.
EMSCRIPTEN_KEEPALIVE const char* ink_web_world_to_screen(float x, float y, float z) {
    ink::Vec2 screen;
    std::string error;
    if (!inkapp::Platform::WorldToScreen(ink::Vec3(x, y, z), screen, error)) {
        g_answer = "{\"error\":\"" + error + "\"}";
        return g_answer.c_str();
    }
    g_answer = "[" + std::to_string(screen.x) + "," + std::to_string(ink::Screen::height() - screen.y) + "]";
    return g_answer.c_str();
}

}  // extern "C"
