#include "app/StrokePlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace inkapp {
namespace {

using ink::Vec3;

// Corners of the polygon laid round each hazard to find the way past it; its
// sides keep the full clearance (the corners sit a little beyond it).
constexpr int kCorners = 12;
constexpr float kPi = 3.14159265f;
constexpr float kSlack = 1.01f;

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float SegmentDistance(const Vec3& a, const Vec3& b, const Vec3& p) {
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
}

struct Circle {
    Vec3 centre;
    float radius;
};

bool Clear(const Vec3& a, const Vec3& b, const std::vector<Circle>& circles) {
    for (const Circle& c : circles)
        if (SegmentDistance(a, b, c.centre) < c.radius * 0.999f) return false;
    return true;
}

// The points after `a` of the shortest way from `a` to `b` that keeps clear of
// the hazards and stays in the area: a search over the corners of the polygons
// round the hazards. A hazard nearer to an end than its clearance is kept at
// that end's distance instead.
std::vector<Vec3> Leg(const Vec3& a, const Vec3& b, const FieldView& f) {
    std::vector<Circle> circles;
    for (const Hazard& h : f.hazards) {
        const float r = std::min({h.clearance, Flat(a, h.pos) * 0.99f, Flat(b, h.pos) * 0.99f});
        if (r > 0) circles.push_back({h.pos, r});
    }
    if (Clear(a, b, circles)) return {b};
    std::vector<Vec3> nodes{a, b};
    for (const Circle& c : circles) {
        const float reach = c.radius / std::cos(kPi / kCorners) * kSlack;
        for (int k = 0; k < kCorners; ++k) {
            const float angle = 2 * kPi * static_cast<float>(k) / kCorners;
            const Vec3 p{c.centre.x + reach * std::cos(angle), a.y, c.centre.z + reach * std::sin(angle)};
            const bool free = std::none_of(circles.begin(), circles.end(),
                                           [&](const Circle& o) { return Flat(p, o.centre) < o.radius; });
            if (free && f.Inside(p.x, p.z)) nodes.push_back(p);
        }
    }
    // Dijkstra from node 0 to node 1 over the segments that keep clear.
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<size_t> from(n, n);
    std::vector<bool> done(n, false);
    dist[0] = 0;
    for (;;) {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && dist[i] < std::numeric_limits<float>::infinity() && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || u == 1) break;
        done[u] = true;
        for (size_t v = 0; v < n; ++v) {
            if (done[v]) continue;
            const float d = dist[u] + Flat(nodes[u], nodes[v]);
            if (d < dist[v] && Clear(nodes[u], nodes[v], circles)) dist[v] = d, from[v] = u;
        }
    }
    if (from[1] == n) return {b};  // hemmed in: straight across
    std::vector<Vec3> way;
    for (size_t i = 1; i != 0; i = from[i]) way.push_back(nodes[i]);
    std::reverse(way.begin(), way.end());
    return way;
}

}  // namespace

std::vector<Vec3> PlanStroke(const FieldView& f) {
    const float y = f.points[0].y;
    std::vector<Vec3> left;
    for (Vec3 t : f.helpful) {
        const bool reachable = std::none_of(f.hazards.begin(), f.hazards.end(),
                                            [&](const Hazard& h) { return Flat(t, h.pos) < h.clearance; });
        t.y = y;
        if (reachable) left.push_back(t);
    }
    std::vector<Vec3> path{f.points[0]};
    auto go = [&](Vec3 to) {
        to.y = y;
        for (const Vec3& p : Leg(path.back(), to, f)) path.push_back(p);
    };
    while (!left.empty()) {
        auto next = std::min_element(left.begin(), left.end(), [&](const Vec3& a, const Vec3& b) {
            return Flat(path.back(), a) < Flat(path.back(), b);
        });
        const Vec3 to = *next;
        left.erase(next);
        go(to);
    }
    go(f.points[1]);
    return path;
}

float DistanceToPath(const std::vector<Vec3>& path, const Vec3& p) {
    if (path.size() == 1) return Flat(path[0], p);
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < path.size(); ++i) best = std::min(best, SegmentDistance(path[i - 1], path[i], p));
    return best;
}

}  // namespace inkapp
