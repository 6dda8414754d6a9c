#include "engine/ui/UICamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Input.h"

namespace ink {
namespace {
Vec2 ScreenSize() {
    // A zero-sized screen (a minimised window) would divide by zero below.
    return {static_cast<float>(Screen::width() > 0 ? Screen::width() : 1),
            static_cast<float>(Screen::height() > 0 ? Screen::height() : 1)};
}
}  // namespace

float UICamera::halfWidth() {
    Vec2 s = ScreenSize();
    return kHalfHeight * s.x / s.y;
}

Vec3 UICamera::WorldToScreenPoint(const Vec3& world) {
    Vec2 s = ScreenSize();
    float hw = kHalfHeight * s.x / s.y;
    return {(world.x / hw * 0.5f + 0.5f) * s.x, (world.y / kHalfHeight * 0.5f + 0.5f) * s.y, world.z};
}

Vec3 UICamera::ScreenToWorldPoint(const Vec3& screen) {
    Vec2 s = ScreenSize();
    float hw = kHalfHeight * s.x / s.y;
    return {(screen.x / s.x - 0.5f) * 2.0f * hw, (screen.y / s.y - 0.5f) * 2.0f * kHalfHeight, screen.z};
}

Mat4 UICamera::viewMatrix() {
    // The scene's convention is x right, y up, looking along +z; GL's view space
    // looks down -z. Flipping z (not x) keeps +x on the right of the screen.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
}

Mat4 UICamera::projectionMatrix() {
    float hw = halfWidth();
    return glm::ortho(-hw, hw, -kHalfHeight, kHalfHeight, kNear, kFar);
}

}  // namespace ink
