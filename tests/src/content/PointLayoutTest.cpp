// The placement rules of start points, coins and gates (gates::LayOut).
#include <algorithm>
#include <deque>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "src/game/gates/PointLayout.h"

namespace {

using gates::GateKind;
using ink::Vec3;

// The phase-1 area of the first layout: 8.3 x 9.5, inset by 1 on each side.
gates::DrawArea PhaseArea() {
    gates::DrawArea a;
    a.width = 6.3f;
    a.depth = 7.5f;
    a.startPoint = {-3.15f, 0, -23.75f};
    a.objectY = 2.2f;
    return a;
}

float Dist(const Vec3& a, const Vec3& b) { return ink::math::Distance(a, b); }

bool Inside(const gates::DrawArea& a, const Vec3& p) {
    return p.x >= a.startPoint.x && p.x <= a.startPoint.x + a.width && p.z >= a.startPoint.z &&
           p.z <= a.startPoint.z + a.depth;
}

// Replays given numbers; ints and floats come from separate queues so a test
// states exactly what each draw returns.
struct Scripted {
    std::deque<float> floats;
    std::deque<int> ints;
    gates::RandomSource Source() {
        return {[this](float lo, float hi) {
                    float v = floats.empty() ? lo : floats.front();
                    if (!floats.empty()) floats.pop_front();
                    return std::clamp(v, lo, hi);
                },
                [this](int lo, int) {
                    int v = ints.empty() ? lo : ints.front();
                    if (!ints.empty()) ints.pop_front();
                    return v;
                }};
    }
};

TEST(PointLayout, EveryRandomLayoutKeepsTheSpacingRulesAndTheGateCounts) {
    const gates::DrawArea area = PhaseArea();
    ink::Random::InitState(7);
    gates::RandomSource random = gates::RandomSource::Engine();
    for (int coins : {2, 4}) {
        gates::PointCounts counts;
        counts.coinCount = coins;
        for (int i = 0; i < 300; ++i) {
            gates::PointLayout l = gates::LayOut(area, counts, random);
            ASSERT_EQ(l.startPoints.size(), 2u);
            ASSERT_EQ(l.coins.size(), static_cast<size_t>(coins));
            ASSERT_FALSE(l.anyExhausted);
            const Vec3 a = l.startPoints[0].position, b = l.startPoints[1].position;
            EXPECT_GT(Dist(a, b), 3.0f);
            EXPECT_FLOAT_EQ(a.y, 2.2f + 0.2f - 0.1f);
            for (size_t c = 0; c < l.coins.size(); ++c) {
                const Vec3 p = l.coins[c].position;
                EXPECT_TRUE(Inside(area, p));
                EXPECT_FLOAT_EQ(p.y, 2.2f + 0.2f + 0.35f);
                EXPECT_GT(Dist(p, a), 1.5f);
                EXPECT_GT(Dist(p, b), 1.5f);
                for (size_t d = 0; d < c; ++d) EXPECT_GT(Dist(p, l.coins[d].position), 3.0f);
            }
            int kinds[5] = {};
            for (size_t g = 0; g < l.gates.size(); ++g) {
                const Vec3 p = l.gates[g].position;
                ++kinds[static_cast<int>(l.gates[g].kind)];
                EXPECT_TRUE(Inside(area, p));
                EXPECT_GT(Dist(p, a), 1.5f);
                EXPECT_GT(Dist(p, b), 1.5f);
                for (size_t h = 0; h < g; ++h) EXPECT_GT(Dist(p, l.gates[h].position), 1.5f);
            }
            EXPECT_EQ(kinds[0], l.doublingRoll == 0 ? 1 : 0);  // one layout in three doubles
            EXPECT_EQ(kinds[1], 1);                           // always one halving gate
            EXPECT_TRUE(kinds[2] == 1 || kinds[2] == 2);      // +5: one or two
            EXPECT_LE(kinds[3], 1);                           // +10: none or one
            EXPECT_LE(kinds[4], 1);                           // -10: none or one
        }
    }
}

TEST(PointLayout, ARejectedDrawIsDrawnAgainInTheManagersOrder) {
    // Floats come in x, z pairs (coins add their spin after the pair).
    Scripted s;
    s.floats = {0, 0,    // start point 1 at the corner
                1, 1,    // start point 2: 1.41 away -> drawn again
                5, 5,    // start point 2 accepted
                0, 0.5f, 90,  // coin 1: on top of start point 1 -> drawn again
                3, 0, 45,     // coin 1 accepted, spin 45
                6, 7.5f, 10,  // coin 2 accepted
                2, 5,         // the halving gate
                4, 1};        // the +5 gate
    s.ints = {1,        // no doubling gate
              1, 0, 0};  // one +5, no +10, no -10
    gates::DrawArea area = PhaseArea();
    area.startPoint = {0, 0, 0};
    gates::RandomSource random = s.Source();
    gates::PointLayout l = gates::LayOut(area, gates::PointCounts{}, random);
    EXPECT_EQ(l.startPoints[1].attempts, 2);
    EXPECT_FLOAT_EQ(l.startPoints[1].position.x, 5);
    EXPECT_EQ(l.coins[0].attempts, 2);
    EXPECT_FLOAT_EQ(l.coins[0].spin, 45);
    EXPECT_FLOAT_EQ(l.coins[0].position.x, 3);
    ASSERT_EQ(l.gates.size(), 2u);
    EXPECT_EQ(l.gates[0].kind, GateKind::Halve);
    EXPECT_EQ(l.gates[1].kind, GateKind::Plus5);
    EXPECT_EQ(l.maxAttempts, 2);
}

TEST(PointLayout, TheFirstPlayLayoutIsFixedWithoutGates) {
    Scripted s;
    s.ints = {0};  // a doubling roll of 0 still gives no gate here
    gates::RandomSource random = s.Source();
    gates::PointLayout l = gates::LayOut(PhaseArea(), gates::PointCounts{}, random, true);
    ASSERT_EQ(l.startPoints.size(), 2u);
    EXPECT_EQ(l.startPoints[0].position, Vec3(-2, 2.3f, -22));
    EXPECT_EQ(l.startPoints[1].position, Vec3(3, 2.3f, -19.5f));
    ASSERT_EQ(l.coins.size(), 2u);
    EXPECT_EQ(l.coins[1].position, Vec3(1.5f, 2.6f, -20.3f));
    EXPECT_TRUE(l.gates.empty());
    EXPECT_TRUE(s.ints.empty()) << "the doubling roll is drawn as the manager draws it";
}

TEST(PointLayout, AnAreaTooSmallForTheRulesStopsAtTheBoundInsteadOfHanging) {
    gates::DrawArea tiny = PhaseArea();
    tiny.width = 0.5f;
    tiny.depth = 0.5f;
    ink::Random::InitState(3);
    gates::RandomSource random = gates::RandomSource::Engine();
    gates::PointLayout l = gates::LayOut(tiny, gates::PointCounts{}, random);
    EXPECT_TRUE(l.anyExhausted);
    EXPECT_TRUE(l.startPoints[1].exhausted);
    EXPECT_EQ(l.startPoints[1].attempts, gates::kMaxAttempts);
    EXPECT_EQ(l.maxAttempts, gates::kMaxAttempts);
    EXPECT_EQ(l.coins.size(), 2u) << "every item is still placed";
}

TEST(PointLayout, GatesKeepClearOfWhatWasAlreadyOnTheField) {
    // A second layout asked for before the first was cleared: new gates keep their
    // distance from the old spacing list too, and coins test the old start points.
    gates::PriorPoints prior;
    prior.startPoints = {{0, 2.3f, -22}, {2.5f, 2.3f, -19}};
    prior.spacing = prior.startPoints;
    ink::Random::InitState(11);
    gates::RandomSource random = gates::RandomSource::Engine();
    for (int i = 0; i < 200; ++i) {
        gates::PointLayout l = gates::LayOut(PhaseArea(), gates::PointCounts{}, random, false, prior);
        for (const auto& g : l.gates)
            for (const Vec3& p : prior.spacing) EXPECT_GT(Dist(g.position, p), 1.5f);
        for (const auto& c : l.coins)
            for (const Vec3& p : prior.startPoints) EXPECT_GT(Dist(c.position, p), 1.5f);
    }
}

}  // namespace
