#pragma once
// The camera the UI is seen through: orthographic, centred on the world origin,
// looking along +z with y up, half-height 5 world units (so the view is 10 units
// tall and 10 * width / height units wide). Root canvases sit at z = their
// planeDistance (100 by default) and fill its view, so a world point such as
// (-1, -2.6, 100) names a fixed place on screen whatever the window's size.
#include "engine/core/Math.h"

namespace ink {

class UICamera {
public:
    static constexpr float kHalfHeight = 5.0f;
    static constexpr float kNear = 0.3f;
    static constexpr float kFar = 1000.0f;

    static float halfWidth();  // kHalfHeight * screen width / screen height
    // World point -> screen pixels (origin bottom-left); z keeps the world z
    // (the depth from the camera).
    static Vec3 WorldToScreenPoint(const Vec3& world);
    // Screen pixels -> the world point at depth screen.z.
    static Vec3 ScreenToWorldPoint(const Vec3& screen);
    // For the draw pass: world -> view and view -> clip (GL conventions).
    static Mat4 viewMatrix();
    static Mat4 projectionMatrix();
};

}  // namespace ink
