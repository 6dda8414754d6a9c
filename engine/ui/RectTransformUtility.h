#pragma once
// Conversions between screen pixels (origin bottom-left) and UI rectangles, seen
// through the UI camera.
#include "engine/core/Math.h"

namespace ink {

class RectTransform;

class RectTransformUtility {
public:
    // The point of `rect`'s plane under the screen point, in the rectangle's local
    // space (relative to its pivot, canvas units). False when the plane is seen
    // edge-on.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local);
    // The same point in world space (UI-camera space).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, Vec3& world);
    // Whether the screen point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen);
    // A world point seen through the UI camera, in screen pixels.
    static Vec2 WorldToScreenPoint(const Vec3& world);
};

}  // namespace ink
