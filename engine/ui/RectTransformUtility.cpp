#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICamera.h"

namespace ink {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, Vec3& world) {
    rect.SyncChain();
    // The UI camera is orthographic along +z: the ray through a screen point is
    // parallel to z, starting on the camera plane.
    Vec3 origin = UICamera::ScreenToWorldPoint({screen.x, screen.y, 0});
    const Vec3 dir{0, 0, 1};
    const Transform& t = rect.transform();
    Vec3 normal = t.rotation() * Vec3(0, 0, 1);
    float denom = glm::dot(normal, dir);
    if (std::fabs(denom) < 1e-6f) return false;
    float dist = glm::dot(t.position() - origin, normal) / denom;
    world = origin + dir * dist;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, world)) return false;
    Mat4 m = rect.transform().localToWorldMatrix();
    // A rectangle scaled to nothing (a window opening from scale 0) has no inside.
    if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
    Vec4 l = glm::inverse(m) * Vec4(world, 1.0f);
    local = {l.x, l.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    return rect.rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Vec3& world) {
    Vec3 s = UICamera::WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace ink
