// The built-in player's stroke: it runs from the first start point to the
// second through the helpful targets, keeps every harmful gate at its clearance
// and stays inside the drawing area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StrokePlan.h"

namespace {

using inkapp::FieldView;
using inkapp::Hazard;
using ink::Vec3;

// The height is the same 2.2 for each point, so the cases differ in x and z alone.
Vec3 At(float x, float z) { return {x, 2.2f, z}; }

// A 7 x 9 area like the game's, start points at its near and far ends.
FieldView Area() {
    // The start points lie one unit inside the z limits, at -16 and -24, so the stroke runs toward
    // smaller z.
    FieldView f;
    f.points = {At(0, -16), At(0, -24)};
    f.hasArea = true;
    f.minX = -3.5f, f.maxX = 3.5f, f.minZ = -25, f.maxZ = -15;
    return f;
}

// Measures against the whole path, so a target need not be one of its corners; up to 0.001 off
// counts as passed.
bool Passes(const std::vector<Vec3>& path, const Vec3& p) { return inkapp::DistanceToPath(path, p) < 1e-3f; }

struct Case {
    std::string name;
    std::vector<Vec3> helpful;
    std::vector<Hazard> hazards;
    // Indices into helpful.
    std::vector<size_t> reached;  // helpful targets the stroke must pass through
};

TEST(StrokePlan, KeepsClearOfHarmfulGatesInsideTheAreaThroughTheHelpfulOnes) {
    const std::vector<Case> cases = {
        {"a gate on the straight way", {}, {{At(0, -20), 2.5f}}, {}},
        {"a gate a little off the straight way", {}, {{At(0.8f, -20), 2.5f}}, {}},
        {"two gates side by side", {}, {{At(-1.5f, -18.5f), 1.8f}, {At(1.5f, -21.5f), 1.8f}}, {}},
        {"a gate between two coins", {At(-2, -18), At(2, -22)}, {{At(0, -20), 2.0f}}, {0, 1}},
        {"a gate against the edge", {At(2.5f, -20)}, {{At(-3, -20), 2.5f}}, {0}},
    };
    for (const Case& c : cases) {
        FieldView f = Area();
        f.helpful = c.helpful;
        f.hazards = c.hazards;
        const std::vector<Vec3> path = inkapp::PlanStroke(f);
        ASSERT_GE(path.size(), 2u) << c.name;
        EXPECT_EQ(path.front(), f.points[0]) << c.name;
        EXPECT_EQ(path.back(), f.points[1]) << c.name;
        // One percent is allowed for rounding: a clearance of 2.5 accepts 2.475.
        for (const Hazard& h : c.hazards)
            EXPECT_GE(inkapp::DistanceToPath(path, h.pos), h.clearance * 0.99f) << c.name;
        for (size_t i : c.reached) EXPECT_TRUE(Passes(path, c.helpful[i])) << c.name << ": helpful " << i;
        for (const Vec3& p : path) EXPECT_TRUE(f.Inside(p.x, p.z)) << c.name << ": " << p.x << ", " << p.z;
    }
}

TEST(StrokePlan, LeavesOutWhatCannotBeReachedWithoutTouchingAHarmfulGate) {
    FieldView f = Area();
    // The first target is 1 from the gate, inside its clearance of 2; the second is about 3.2 away
    // and stays reachable.
    f.helpful = {At(1, -20), At(-2.5f, -18)};
    f.hazards = {{At(0, -20), 2.0f}};
    const std::vector<Vec3> path = inkapp::PlanStroke(f);
    EXPECT_FALSE(Passes(path, f.helpful[0]));
    EXPECT_TRUE(Passes(path, f.helpful[1]));
    EXPECT_GE(inkapp::DistanceToPath(path, f.hazards[0].pos), 1.98f);
}

TEST(StrokePlan, AStartPointNearAGateLeavesItNoCloserThanItBegan) {
    FieldView f = Area();
    // The start point already breaks the clearance of 3, so the test asks for the starting
    // distance less two percent, 1.764.
    f.hazards = {{At(1.5f, -17), 3.0f}};  // 1.8 from the first start point
    const std::vector<Vec3> path = inkapp::PlanStroke(f);
    EXPECT_GE(inkapp::DistanceToPath(path, f.hazards[0].pos), 1.8f * 0.98f);
    EXPECT_EQ(path.back(), f.points[1]);
}

TEST(StrokePlan, WithoutHarmfulGatesGoesStraightThroughTheNearestFirst) {
    FieldView f = Area();
    // Given far one first: from z -16 the second is about 2.2 away and the first about 6.1, so the
    // planner has to reorder them. The exact comparison below also rules out extra points.
    f.helpful = {At(1, -22), At(-1, -18)};
    const std::vector<Vec3> path = inkapp::PlanStroke(f);
    const std::vector<Vec3> expected = {f.points[0], At(-1, -18), At(1, -22), f.points[1]};
    EXPECT_EQ(path, expected);
}

}  // namespace
