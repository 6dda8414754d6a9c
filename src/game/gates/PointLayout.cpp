/*
 * Chooses the positions of one layout without creating any scene object. LayOut sends each random
 * item through PlaceOne, a draw-and-test loop, and adds the kept position to the lists that later
 * items are tested against. The order of the blocks therefore decides both the spacing and the
 * sequence of random draws. The first-play layout takes fixed positions instead and returns before
 * the halving and counted gates.
 */
#include "src/game/gates/PointLayout.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace gates {
namespace {

using ink::Vec3;

// Height counts too: a coin sits 0.45 above a start point of the same area, so the 1.5 limit means
// about 1.43 measured along the surface.
bool Near(const Vec3& a, const Vec3& b, float limit) { return ink::math::Distance(a, b) <= limit; }

// Draws until `ok` accepts the position or the bound is reached. `draw` makes one
// candidate (and may draw more than the position, e.g. a coin's spin).
template <class Draw, class Ok>
Placed PlaceOne(Draw&& draw, Ok&& ok) {
    Placed p;
    for (;;) {
        p.position = draw();
        ++p.attempts;
        if (ok(p.position)) break;
        // Tested after `ok`, so a candidate accepted on the very last allowed draw is kept without
        // being flagged as exhausted.
        if (p.attempts >= kMaxAttempts) {
            p.exhausted = true;
            break;
        }
    }
    return p;
}

void Track(PointLayout& out, const Placed& p) {
    out.maxAttempts = std::max(out.maxAttempts, p.attempts);
    out.anyExhausted = out.anyExhausted || p.exhausted;
}

}  // namespace

DrawArea AreaOf(ink::GameObject& drawRange) {
    DrawArea a;
    const ink::Collider* collider = drawRange.GetComponent<ink::Collider>();
    // Without a collider the area has zero size, so every draw gives the same point and items with
    // a spacing rule run to the draw bound.
    if (!collider) return a;
    ink::Bounds b = collider->bounds();
    ink::Vec3 p = drawRange.transform().position();
    // The 2 is the margin of 1 on both sides: a 12 by 8 collider on an object at x 0, z 0 gives
    // width 10, depth 6 and the corner (-5, -3).
    a.width = b.size().x - 2;
    a.depth = b.size().z - 2;
    a.startPoint = {p.x - a.width / 2, 0, p.z - a.depth / 2};
    a.objectY = p.y;
    return a;
}

RandomSource RandomSource::Engine() {
    return {[](float a, float b) { return ink::Random::Range(a, b); },
            [](int a, int b) { return ink::Random::Range(a, b); }};
}

Vec3 RandomPos(const DrawArea& area, RandomSource& random) {
    float x = random.range(area.startPoint.x, area.startPoint.x + area.width);
    float z = random.range(area.startPoint.z, area.startPoint.z + area.depth);
    return {x, area.objectY + kSurfaceLift, z};
}

// PointMgr also uses these names as pool keys, so each kind needs its own.
const char* GateName(GateKind kind) {
    switch (kind) {
        case GateKind::Multiplication: return "Multiplication";
        case GateKind::Halve: return "Halve";
        case GateKind::Plus5: return "Plus5";
        case GateKind::Plus10: return "Plus10";
        case GateKind::Subtract10: return "Subtract10";
    }
    return "?";
}

PointLayout LayOut(const DrawArea& area, const PointCounts& counts, RandomSource& random, bool firstPlay,
                   const PriorPoints& prior) {
    PointLayout out;
    std::vector<Vec3> startPoints = prior.startPoints;  // the manager's point list after this call
    std::vector<Vec3> spacing = prior.spacing;          // the manager's spacing list after this call
    // `lift` is captured by value because the returned function outlives this call's parameter;
    // the area and the random source outlive both and are held by reference.
    auto lifted = [&](float lift) { return [&area, &random, lift] { return RandomPos(area, random) + Vec3(0, lift, 0); }; };

    // Start points.
    if (firstPlay) {
        for (const Vec3& p : kFirstPlayStartPoints) {
            out.startPoints.push_back({p, 1, false});
            startPoints.push_back(p);
        }
    } else {
        // The first point takes any draw; the second is tested against the first alone, not
        // against prior points.
        Placed first = PlaceOne(lifted(kStartPointLift), [](const Vec3&) { return true; });
        Placed second = PlaceOne(lifted(kStartPointLift),
                                 [&](const Vec3& p) { return !Near(p, first.position, kStartPointSpacing); });
        for (const Placed& p : {first, second}) {
            out.startPoints.push_back(p);
            startPoints.push_back(p.position);
            spacing.push_back(p.position);
            Track(out, p);
        }
    }

    // Coins, each with its spin drawn right after its position.
    if (firstPlay) {
        for (const Vec3& p : kFirstPlayCoins) {
            PlacedCoin c;
            c.position = p;
            c.attempts = 1;
            c.spin = random.range(0.0f, 360.0f);
            out.coins.push_back(c);
        }
    } else {
        for (int i = 0; i < counts.coinCount; ++i) {
            // Overwritten with every candidate, so after the loop it belongs to the position that
            // was kept. Rejected candidates use up a spin draw as well.
            float spin = 0;
            Placed p = PlaceOne(
                [&] {
                    Vec3 pos = RandomPos(area, random) + Vec3(0, kCoinLift, 0);
                    spin = random.range(0.0f, 360.0f);
                    return pos;
                },
                [&](const Vec3& pos) {
                    // Prior points come first in the list, so when two are already on the field,
                    // those are the two tested here.
                    for (size_t k = 0; k < std::min<size_t>(2, startPoints.size()); ++k)
                        if (Near(pos, startPoints[k], kCoinToStartPoint)) return false;
                    for (const PlacedCoin& c : out.coins)
                        if (Near(pos, c.position, kCoinSpacing)) return false;
                    return true;
                });
            PlacedCoin c;
            static_cast<Placed&>(c) = p;
            c.spin = spin;
            out.coins.push_back(c);
            Track(out, p);
        }
    }

    auto placeGate = [&](GateKind kind) {
        Placed p = PlaceOne(lifted(kGateLift), [&](const Vec3& pos) {
            for (const Vec3& q : spacing)
                if (Near(pos, q, kGateSpacing)) return false;
            return true;
        });
        PlacedGate g;
        static_cast<Placed&>(g) = p;
        g.kind = kind;
        out.gates.push_back(g);
        spacing.push_back(p.position);
        Track(out, p);
    };

    // The doubling gate: one layout in three, never in the first-play layout.
    out.doublingRoll = random.rangeInt(0, 3);
    // The roll is drawn before firstPlay is looked at, so it uses up a random draw in both
    // layouts.
    if (out.doublingRoll == 0 && !firstPlay)
        for (int i = 0; i < counts.multiplicationCount; ++i) placeGate(GateKind::Multiplication);
    if (firstPlay) return out;

    for (int i = 0; i < counts.halveCount; ++i) placeGate(GateKind::Halve);

    // Counts first, then the gates in kind order.
    int plus5 = random.rangeInt(1, counts.plus5MaxCount + 1);
    int plus10 = random.rangeInt(0, counts.plus10MaxCount + 1);
    int minus10 = random.rangeInt(0, counts.subtract10MaxCount + 1);
    for (int i = 0; i < plus5; ++i) placeGate(GateKind::Plus5);
    for (int i = 0; i < plus10; ++i) placeGate(GateKind::Plus10);
    for (int i = 0; i < minus10; ++i) placeGate(GateKind::Subtract10);
    return out;
}

}  // namespace gates
