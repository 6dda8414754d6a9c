#pragma once
// A camera component: sees along its object's forward (+z) with its up (+y),
// world x to the right of the picture. Perspective by default (vertical field of
// view in degrees), or orthographic (orthographicSize = half the view's height in
// world units). It fills the whole screen; the screen's size comes from Screen
// (540 x 960 headless), so every projection below works without a window.
//
// Screen points are in pixels with the origin at the bottom-left; their z is the
// distance in front of the camera along its forward axis.
//
// Template fields ("Camera"):
//   "fieldOfView": degrees            default 60
//   "nearClipPlane": float            default 0.3
//   "farClipPlane": float             default 1000
//   "orthographic": bool              default false
//   "orthographicSize": float         default 5
//   "backgroundColor": colour         default [0.19, 0.3, 0.47, 1]
//   "depth": float                    default 0 (draw order among cameras; lower first)
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class RenderSystem;

class Camera : public Component {
public:
    std::string_view typeName() const override { return "Camera"; }
    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera", else the first enabled camera (in the
    // order they were enabled), else nullptr.
    static Camera* main();

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;

    // Width over height of the screen.
    static float aspect();

    // World -> camera space as GL expects it (looking down -z), and camera space
    // -> clip space.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // The ray from the camera through a screen pixel (z is ignored). For a
    // perspective camera it starts on the near plane.
    Ray ScreenPointToRay(const Vec3& screenPx) const;
    // A world point in screen pixels; z = its distance in front of the camera
    // (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point under a screen pixel at distance screenPx.z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screenPx) const;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;  // where it is registered while enabled
};

}  // namespace ink
