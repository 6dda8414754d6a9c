/*
 * Placement helpers without state of their own: a by-name search through a transform tree, turning
 * and stepping a transform toward a point, a cubic curve point, and the mapping of a world
 * position onto the UI canvas. The searches and the curve only compute, while the two turning
 * helpers write to the transform they are given. WorldToScreen alone depends on shared objects,
 * the main camera and the UI root.
 */
#include "src/support/TransformHelper.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/UIRootTwoD.h"

const ink::Transform* TransformHelper::FindChildByRecursion(const ink::Transform* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (const ink::Transform* hit = parent->Find(childName)) return hit;
    // A child's whole subtree is finished before its next sibling, so a deep match under child 0
    // beats a shallower one under child 1.
    for (const ink::Transform* child : parent->children())
        if (const ink::Transform* hit = FindChildByRecursion(child, childName)) return hit;
    return nullptr;
}
ink::Transform* TransformHelper::FindChildByRecursion(ink::Transform* parent, std::string_view childName) {
    // The static_cast picks the const overload; without it this function would call itself without
    // end.
    return const_cast<ink::Transform*>(FindChildByRecursion(static_cast<const ink::Transform*>(parent), childName));
}

void TransformHelper::LookAtTarget(const ink::Vec3& target, ink::Transform& transform, float rotationSpeed) {
    const ink::Vec3 dir = target - transform.position();
    if (dir == ink::Vec3(0, 0, 0)) return;
    const ink::Quat look = ink::math::LookRotation(dir, ink::Vec3(0, 1, 0));
    transform.SetRotation(ink::math::Nlerp(transform.rotation(), look, ink::math::Clamp01(rotationSpeed)));
}

void TransformHelper::TurnAndStepToward(const ink::Vec3& target, ink::Transform& transform, float rotationSpeed,
                                        float maxStep) {
    const ink::Vec3 from = transform.position();
    const ink::Vec3 to = ink::math::MoveTowards(from, target, maxStep);
    // Measured from the old position, not the stepped one: a step that lands on the target would
    // leave a zero direction and lose the turn.
    const ink::Vec3 dir = target - from;
    if (dir == ink::Vec3(0, 0, 0)) {
        transform.SetPosition(to);
        return;
    }
    const ink::Quat look = ink::math::LookRotation(dir, ink::Vec3(0, 1, 0));
    transform.SetPositionAndRotation(to, ink::math::Nlerp(transform.rotation(), look, ink::math::Clamp01(rotationSpeed)));
}

ink::Vec3 TransformHelper::BezierPoint(float t, const ink::Vec3& p0, const ink::Vec3& p1, const ink::Vec3& p2,
                                       const ink::Vec3& p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

ink::Vec3 TransformHelper::WorldToScreen(const ink::Vec3& worldPos) {
    ink::Camera* camera = ink::Camera::main();
    UIRootTwoD* root = UIRootTwoD::Instance();
    ink::RectTransform* canvas =
        root && root->normalCanvas ? root->normalCanvas->gameObject().GetComponent<ink::RectTransform>() : nullptr;
    if (!camera || !canvas) {
        ink::Log::Error(!camera ? "TransformHelper.WorldToScreen: there is no main camera"
                                : "TransformHelper.WorldToScreen: there is no UI root with a normal canvas");
        return {0, 0, 0};
    }
    const ink::Vec3 s = camera->WorldToScreenPoint(worldPos);
    const ink::Vec2 size = canvas->size();
    const float w = static_cast<float>(ink::Screen::width()), h = static_cast<float>(ink::Screen::height());
    // Pixels become canvas units, then the origin moves to the centre: s.x = 1500 on a 2000 wide
    // screen with a 1000 wide canvas gives 1500 * 0.5 - 500 = 250.
    return {s.x * (size.x / w) - size.x / 2, s.y * (size.y / h) - size.y / 2, 0};
}
