#pragma once
// Where the start points, coins and gates of one layout go: the placement rules
// of the gate manager as a pure function of the drawing area, the counts and a
// random source, so the manager, the content check and tests share one copy.
//
// Every position is drawn like the drawing area's GetRandomPos: x uniform in
// [startPoint.x, startPoint.x + width], then z uniform in [startPoint.z,
// startPoint.z + depth], y = the area object's world y + 0.2; then the kind's
// height offset is added. A draw that breaks a spacing rule is drawn again. The
// random draws happen in exactly the manager's order (start points, coins with
// their spin angle, the doubling roll and gate, the halving gate, the three gate
// counts, then the +5, +10 and -10 gates), so a seeded run repeats.
//
// Spacing (3D distances between final positions; a distance at or under the
// limit rejects): the second start point more than 3 from the first; coins more
// than 1.5 from start points 0 and 1 and more than 3 from earlier coins of the
// call; every gate more than 1.5 from every entry of the spacing list (random
// start points and earlier gates).
//
// The rules themselves have no bound. A drawing area too small for them would
// loop for ever, so each item stops after kMaxAttempts draws and keeps its last
// draw, flagged `exhausted`; the caller logs it. Content is checked to stay far
// below the bound (the content check asks for at most 100 draws per item).
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace ink {
class GameObject;
}

namespace gates {

// The usable rectangle of a drawing area, as the drawing area reports it.
struct DrawArea {
    ink::Vec3 startPoint{0, 0, 0};  // corner with the smallest x and z (y unused)
    float width = 0;                // along world x
    float depth = 0;                // along world z
    float objectY = 0;              // world y of the area object
};

// The rectangle of a drawing-area object ("DrawRange" + phase): its first
// collider's world bounds less a margin of 1 on every side, at its own height.
DrawArea AreaOf(ink::GameObject& drawRange);

// The manager's counts. The gate counts of +5, +10 and -10 are drawn up to
// their maxima: [1, plus5Max], [0, plus10Max], [0, subtract10Max].
struct PointCounts {
    int coinCount = 2;  // 4 in the final stretch; 0 or less places none
    int multiplicationCount = 1;
    int halveCount = 1;
    int plus5MaxCount = 2;
    int plus10MaxCount = 1;
    int subtract10MaxCount = 1;
};

// Positions already on the field when the call starts (a second layout asked
// for before the first was cleared): start points of the manager's point list
// and the spacing list. Empty for an ordinary layout.
struct PriorPoints {
    std::vector<ink::Vec3> startPoints;
    std::vector<ink::Vec3> spacing;
};

// Uniform float in [min, max] and uniform int in [min, max), as ink::Random.
struct RandomSource {
    std::function<float(float, float)> range;
    std::function<int(int, int)> rangeInt;
    // The engine's shared generator.
    static RandomSource Engine();
};

struct Placed {
    ink::Vec3 position{0, 0, 0};
    int attempts = 0;        // draws it took (1: the first draw was kept)
    bool exhausted = false;  // kMaxAttempts draws were not enough
};

struct PlacedCoin : Placed {
    float spin = 0;  // degrees about the coin's z axis, rotation (-90, 0, spin)
};

enum class GateKind { Multiplication, Halve, Plus5, Plus10, Subtract10 };

struct PlacedGate : Placed {
    GateKind kind = GateKind::Plus5;
};

struct PointLayout {
    std::vector<Placed> startPoints;  // two
    std::vector<PlacedCoin> coins;
    std::vector<PlacedGate> gates;    // in placement order
    int doublingRoll = 0;             // the draw from {0, 1, 2}; 0 means a doubling gate
    int maxAttempts = 0;              // the most draws any one item took
    bool anyExhausted = false;
};

inline constexpr int kMaxAttempts = 1000;
// Height offsets over a GetRandomPos position.
inline constexpr float kStartPointLift = -0.1f;
inline constexpr float kCoinLift = 0.35f;
inline constexpr float kGateLift = 0.1f;
inline constexpr float kSurfaceLift = 0.2f;  // GetRandomPos height over the area object
// Spacing limits (a distance at or under the limit rejects a draw).
inline constexpr float kStartPointSpacing = 3.0f;
inline constexpr float kCoinToStartPoint = 1.5f;
inline constexpr float kCoinSpacing = 3.0f;
inline constexpr float kGateSpacing = 1.5f;

// The fixed layout of a player's first level: two start points and two coins
// inside the first layout's phase-1 drawing area, no gates.
inline const ink::Vec3 kFirstPlayStartPoints[2] = {{-2.0f, 2.3f, -22.0f}, {3.0f, 2.3f, -19.5f}};
inline const ink::Vec3 kFirstPlayCoins[2] = {{-0.3f, 2.6f, -21.0f}, {1.5f, 2.6f, -20.3f}};

// One GetRandomPos draw (x first, then z).
ink::Vec3 RandomPos(const DrawArea& area, RandomSource& random);

// Lays out one layout. With `firstPlay` the fixed layout is used (the doubling
// roll and the coins' spin are still drawn, as the manager does).
PointLayout LayOut(const DrawArea& area, const PointCounts& counts, RandomSource& random, bool firstPlay = false,
                   const PriorPoints& prior = {});

const char* GateName(GateKind kind);

}  // namespace gates
