/*
 * Turns a camera's transform and lens settings into view and projection matrices, and maps points
 * between the world and screen pixels. WorldToScreenPoint goes through both matrices;
 * ScreenToWorldPoint undoes it directly from the lens settings, and ScreenPointToRay builds on
 * that. Nothing is cached, so each result follows the current transform and screen size. Enabled
 * cameras register with the RenderSystem, whose list main() searches.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {
// Pixel -> normalised device coordinates (-1..1, y up).
Vec2 ToNdc(const Vec3& px) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {px.x / w * 2.0f - 1.0f, px.y / h * 2.0f - 1.0f};
}
}  // namespace

void Camera::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "fieldOfView", fieldOfView);
    fields::Read(j, "nearClipPlane", nearClipPlane);
    fields::Read(j, "farClipPlane", farClipPlane);
    fields::Read(j, "orthographic", orthographic);
    fields::Read(j, "orthographicSize", orthographicSize);
    fields::Read(j, "backgroundColor", backgroundColor);
    fields::Read(j, "depth", depth);
    // Checked after all the reads, on the values the camera will really use. The negated
    // comparisons also reject NaN.
    if (!(nearClipPlane > 0) || !(farClipPlane > nearClipPlane))
        throw FieldError("clip planes must satisfy 0 < nearClipPlane < farClipPlane, got " +
                         std::to_string(nearClipPlane) + " and " + std::to_string(farClipPlane));
    if (!(fieldOfView > 0 && fieldOfView < 180))
        throw FieldError("fieldOfView must lie between 0 and 180 degrees, got " + std::to_string(fieldOfView));
}

void Camera::OnEnable() {
    if (Engine* e = Engine::CurrentOrNull()) e->System<RenderSystem>().Add(*this);
}
void Camera::OnDisable() {
    // Leaves through the stored system, so this works without a current engine.
    if (system_) system_->Remove(*this);
}

// The first enabled camera tagged MainCamera wins, else the first enabled one in the list. Null
// without an engine, a render system or an enabled camera, so callers must check.
Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
    if (!rs) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : rs->cameras()) {
        if (!c->enabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() {
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

// Built from rotation and position alone, so the object's scale does not distort the view.
Mat4 Camera::worldToCameraMatrix() const {
    // The camera looks along its +z; GL's camera space looks along -z, so the
    // third axis flips. The picture keeps world x to the right.
    const Transform& t = transform();
    Mat4 rigid = glm::mat4_cast(t.rotation());
    rigid[3] = Vec4(t.position(), 1.0f);
    Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flip * glm::inverse(rigid);
}

// Both lens settings are vertical: orthographicSize is half the view's height, so size 5 at aspect
// 2 shows 20 by 10 units.
Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * math::kDeg2Rad, a, nearClipPlane, farClipPlane);
}

// The returned z is the depth along the camera's forward axis, negative behind it; there a
// perspective camera's x and y come out mirrored.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    float w = orthographic ? 1.0f : clip.w;
    // A point in the camera's own plane has w of 0 in perspective, which would divide by zero.
    if (std::abs(w) < 1e-12f) w = 1e-12f;
    Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height()), -view.z};
}

// screenPx.z is the depth along the forward axis, not the distance along the ray. With a 90 degree
// view, aspect 2 and depth 10, an ndc of (0.5, 0) gives local (10, 0, 10).
Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPx) const {
    Vec2 ndc = ToNdc(screenPx);
    float d = screenPx.z;
    Vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, d};
    } else {
        float t = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
        local = {ndc.x * d * t * aspect(), ndc.y * d * t, d};
    }
    // `local` is in the camera's own axes (x right, y up, z forward).
    return transform().position() + transform().rotation() * local;
}

// The ray starts on the near plane, not at the camera's position.
Ray Camera::ScreenPointToRay(const Vec3& screenPx) const {
    Ray r;
    if (orthographic) {
        r.origin = ScreenToWorldPoint({screenPx.x, screenPx.y, nearClipPlane});
        r.direction = glm::normalize(transform().forward());
        return r;
    }
    r.origin = ScreenToWorldPoint({screenPx.x, screenPx.y, nearClipPlane});
    // Deserialize keeps the far plane beyond the near one, so the two points differ and the
    // difference can be normalised.
    Vec3 farPoint = ScreenToWorldPoint({screenPx.x, screenPx.y, farClipPlane});
    r.direction = glm::normalize(farPoint - r.origin);
    return r;
}

}  // namespace ink
