#pragma once
// Points along a drawn path: the scripted stroke and the built-in player both
// move the pointer through a polyline at an even pace.
#include <vector>

#include "engine/core/Math.h"

namespace inkapp {

// The point at `fraction` (0..1) of the polyline's length; the last point past
// its end. `path` must not be empty.
inline ink::Vec3 PointAlong(const std::vector<ink::Vec3>& path, float fraction) {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += ink::math::Distance(path[i - 1], path[i]);
    float left = total * fraction;
    for (size_t i = 1; i < path.size(); ++i) {
        float len = ink::math::Distance(path[i - 1], path[i]);
        if (left <= len && len > 0) return path[i - 1] + (path[i] - path[i - 1]) * (left / len);
        left -= len;
    }
    return path.back();
}

}  // namespace inkapp
