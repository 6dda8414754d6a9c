#pragma once
// What a script can point at on the field, by name, and the layout as the
// snapshot shows it:
//   "start:N"    the N-th start point of the current layout (from 0, creation order)
//   "coin:N"     the N-th coin still on the field
//   "gate:TAG"   the first gate still on the field with that tag (Multiplication,
//                Halve, Plus5, Plus10, Subtract10)
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace inkapp {

// Whether `name` has the shape of a target (it need not exist now).
bool IsFieldTargetName(std::string_view name);
// The world position of the target on the field now; false, with a reason, when
// there is no such object.
bool FieldTargetPosition(std::string_view name, ink::Vec3& world, std::string& error);
// Adds "points", "gates" ({"tag", "pos"}) and "coins" of the current layout in
// world positions, and "screen": the same three lists where they show on the
// 540 x 960 screen, and "area", the corners of the drawing area's rectangle
// (the layout's room inside the paper's frame; null without one). Null before
// the gate manager exists.
void AddLayoutToSnapshot(nlohmann::ordered_json& snapshot);

}  // namespace inkapp
