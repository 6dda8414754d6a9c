#pragma once
// The built-in player's stroke, planned in the ground plane (x, z) from what the
// screen shows: the two start points, the helpful targets (x2, +10 and +5 gates,
// coins) and the harmful gates (halve, -10), each with the distance the drawn
// line must keep from it.
#include <vector>

#include "engine/core/Math.h"

namespace inkapp {

struct Hazard {
    ink::Vec3 pos;
    // How far from `pos` the line must stay: the gate's drawn size plus how far
    // the soldiers standing on the line may spread from it.
    float clearance = 0;
};

struct FieldView {
    std::vector<ink::Vec3> points;   // the start points; the first two are used
    std::vector<ink::Vec3> helpful;  // gates and coins worth passing through
    std::vector<Hazard> hazards;
    // The rectangle the stroke may use (no limit when hasArea is false).
    bool hasArea = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool Inside(float x, float z) const { return !hasArea || (x >= minX && x <= maxX && z >= minZ && z <= maxZ); }
};

// A polyline from points[0] to points[1] (at points[0]'s height) through every
// helpful target that lies clear of the hazards, nearest first. Every leg takes
// the shortest way round the hazards inside the area; a leg that has no such
// way goes straight. Where a start point itself is closer to a hazard than its
// clearance, the legs leaving or reaching it keep at least the start point's
// distance. Needs two start points.
std::vector<ink::Vec3> PlanStroke(const FieldView& field);

// The smallest distance in the ground plane from `p` to the polyline.
float DistanceToPath(const std::vector<ink::Vec3>& path, const ink::Vec3& p);

}  // namespace inkapp
