#pragma once
// Samples a smooth curve through a track of points (a uniform Catmull-Rom
// spline), `baseCount` samples per track point.
#include <vector>

#include "engine/core/Math.h"

class MyBezier {
public:
    static inline int baseCount = 10;

    // (track size) * baseCount points: the first and last track points at the
    // ends, Interp(path, i / n) between. A track of one point gives that point
    // repeated; an empty track gives nothing.
    static std::vector<ink::Vec3> GetTrackPoint(const std::vector<ink::Vec3>& track);
    // The track with one extra control point at each end (mirrored, or, for a
    // closed track whose ends meet, the neighbours across the join). Needs at
    // least two points.
    static std::vector<ink::Vec3> PathControlPointGenerator(const std::vector<ink::Vec3>& track);
    // The spline point at t in [0, 1] over control points `pts` (at least four).
    static ink::Vec3 Interp(const std::vector<ink::Vec3>& pts, float t);
};
