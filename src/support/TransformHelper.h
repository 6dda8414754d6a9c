#pragma once
// Transform helpers shared by the views.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

class TransformHelper {
public:
    // The by-name (or "a/b" path) look-up among `parent`'s direct children
    // first; failing that, each child in index order is searched by the same
    // rule, depth first, and the first hit wins. nullptr when none.
    static ink::Transform* FindChildByRecursion(ink::Transform* parent, std::string_view childName);
    static const ink::Transform* FindChildByRecursion(const ink::Transform* parent, std::string_view childName);

    // Turns `transform` toward `target` (world up) by the normalised linear
    // interpolation factor `rotationSpeed` (clamped to 0..1); called each frame it
    // gives an exponential turn. Nothing when the target is at the position.
    static void LookAtTarget(const ink::Vec3& target, ink::Transform& transform, float rotationSpeed);
    // LookAtTarget, then a step of at most `maxStep` toward `target`
    // (math::MoveTowards), set as one change: the same placement as the two
    // calls one after the other (a turn leaves the position where it was).
    static void TurnAndStepToward(const ink::Vec3& target, ink::Transform& transform, float rotationSpeed, float maxStep);

    // The cubic Bezier point (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
    static ink::Vec3 BezierPoint(float t, const ink::Vec3& p0, const ink::Vec3& p1, const ink::Vec3& p2,
                                 const ink::Vec3& p3);

    // Where `worldPos` shows in the UI root's normal canvas, in canvas units from
    // its centre (z = 0): the main camera's screen point scaled by the canvas's
    // size over the screen's. Zero, with an error line, when there is no main
    // camera or no UI root.
    static ink::Vec3 WorldToScreen(const ink::Vec3& worldPos);
};

// The same child search under its other name.
class FindChild {
public:
    static ink::Transform* FindChildByRecursion(ink::Transform* parent, std::string_view childName) {
        return TransformHelper::FindChildByRecursion(parent, childName);
    }
    static const ink::Transform* FindChildByRecursion(const ink::Transform* parent, std::string_view childName) {
        return TransformHelper::FindChildByRecursion(parent, childName);
    }
};
