/*
 * Builds a ribbon mesh from a polyline. BuildLineMesh drops repeated points, measures the length,
 * then walks the points once, emitting edge vertices with their caps or corner fans and joining
 * each point to the previous one with a quad. Every index comes from the position a vertex gets on
 * being appended, so the order of the add calls fixes the vertex layout.
 */
#include "engine/render/LineMesh.h"

#include <algorithm>
#include <cmath>

namespace ink {
namespace {

// Returns the fallback for vectors too short to normalise, which would otherwise divide by almost
// zero.
Vec3 SafeNormal(const Vec3& v, const Vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// Any unit vector perpendicular to d.
Vec3 Perpendicular(const Vec3& d) {
    Vec3 c = glm::cross(d, Vec3(0, 1, 0));
    // The cross product vanishes when d is parallel to the y axis, so the x axis takes over.
    if (glm::dot(c, c) < 1e-6f) c = glm::cross(d, Vec3(1, 0, 0));
    return glm::normalize(c);
}

// The unit vector between a and b at fraction t, turning through the plane they span.
Vec3 Arc(const Vec3& a, const Vec3& b, float t) {
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
    float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float phi = std::acos(c);
    // For tiny angles the sine below nears zero, so a straight blend replaces the division.
    if (phi < 1e-4f) return SafeNormal(a + (b - a) * t, a);
    float s = std::sin(phi);
    return (a * std::sin((1 - t) * phi) + b * std::sin(t * phi)) / s;
}

}  // namespace

void BuildLineMesh(const std::vector<Vec3>& input, const LineStyle& style, std::vector<LineVertex>& vertices,
                   std::vector<uint32_t>& indices) {
    std::vector<Vec3> pts;
    pts.reserve(input.size());
    // Compares with the last point kept, so each remaining segment has a length that can be
    // normalised below. A line that returns to its start later keeps that point.
    for (const Vec3& p : input)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-6f) pts.push_back(p);
    const size_t n = pts.size();
    if (n < 2) return;

    std::vector<float> along(n, 0.0f);
    // Running length: points at x = 0, 1 and 4 give 0, 1 and 4, hence fractions 0, 0.25 and 1.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    const float total = along[n - 1];
    std::vector<Vec3> dir(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) dir[k] = glm::normalize(pts[k + 1] - pts[k]);

    auto facing = [&](const Vec3& p) {
        return style.facePoint ? SafeNormal(style.facingPoint - p, Vec3(0, 0, -1))
                               : SafeNormal(style.facingDirection, Vec3(0, 0, -1));
    };
    // The left side of segment k, seen at point p.
    auto side = [&](size_t k, const Vec3& p) {
        // The cross product is near zero when the segment points straight along the facing
        // direction; any perpendicular then keeps the ribbon's width.
        Vec3 s = glm::cross(dir[k], facing(p));
        return glm::dot(s, s) > 1e-8f ? glm::normalize(s) : Perpendicular(dir[k]);
    };
    auto add = [&](const Vec3& p, float u, float v, const Color& c) {
        vertices.push_back({p, {u, v}, c});
        return static_cast<uint32_t>(vertices.size() - 1);
    };
    // A rim of k vertices yields k - 1 triangles, all sharing the centre.
    auto fan = [&](uint32_t centre, const std::vector<uint32_t>& rim) {
        for (size_t j = 0; j + 1 < rim.size(); ++j) indices.insert(indices.end(), {centre, rim[j], rim[j + 1]});
    };
    auto quad = [&](uint32_t l0, uint32_t r0, uint32_t l1, uint32_t r1) {
        indices.insert(indices.end(), {l0, r0, r1, l0, r1, l1});
    };

    const int caps = std::max(0, style.capVertices);
    const int corners = std::max(0, style.cornerVertices);
    uint32_t prevL = 0, prevR = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = pts[i];
        float f = total > 0 ? along[i] / total : 0.0f;
        // Half the width at this point: widths 0.1 to 0.3 at f = 0.25 give 0.15, so h = 0.075.
        float h = 0.5f * (style.startWidth + (style.endWidth - style.startWidth) * f);
        Color c = math::Lerp(style.startColor, style.endColor, f);
        float u = style.tile ? along[i] : f;
        uint32_t inL, inR, outL, outR;

        if (i == 0 || i == n - 1) {
            bool first = i == 0;
            Vec3 d = first ? dir[0] : dir[n - 2];
            Vec3 s = side(first ? 0 : n - 2, p);
            std::vector<uint32_t> rim;
            uint32_t centre = 0;
            // The arc vertices are emitted before the edge pair, so their rim is completed with l
            // and r further down. With one cap vertex t is 90 degrees, which puts it at p - d * h,
            // directly behind the start.
            if (first && caps > 0) {
                centre = add(p, u, 0.5f, c);
                for (int j = 1; j <= caps; ++j) {
                    float t = math::kPi * static_cast<float>(j) / static_cast<float>(caps + 1);
                    rim.push_back(add(p + (s * std::cos(t) - d * std::sin(t)) * h, u, 0.5f - 0.5f * std::cos(t), c));
                }
            }
            uint32_t l = add(p + s * h, u, 0.0f, c);
            uint32_t r = add(p - s * h, u, 1.0f, c);
            if (first && caps > 0) {
                rim.insert(rim.begin(), l);
                rim.push_back(r);
                fan(centre, rim);
            }
            // Mirrors the start cap, running from right to left around the front, so the fan keeps
            // the same winding.
            if (!first && caps > 0) {
                centre = add(p, u, 0.5f, c);
                rim.push_back(r);
                for (int j = 1; j <= caps; ++j) {
                    float t = math::kPi * static_cast<float>(j) / static_cast<float>(caps + 1);
                    rim.push_back(add(p + (-s * std::cos(t) + d * std::sin(t)) * h, u, 0.5f + 0.5f * std::cos(t), c));
                }
                rim.push_back(l);
                fan(centre, rim);
            }
            inL = outL = l;
            inR = outR = r;
        } else {
            Vec3 sa = side(i - 1, p), sb = side(i, p);
            float turn = glm::dot(dir[i], sa);  // > 0: the line bends to its left
            // The mitre direction halves the angle between both sides. If the line folds straight
            // back the sum is zero and sb is used.
            Vec3 m = SafeNormal(sa + sb, sb);
            // Lengthens the offset so the edges stay h away from both segments: a 90 degree turn
            // gives h / 0.707, about 1.41 h. The floor of 0.25 stops sharp turns from growing
            // without limit.
            float mitre = h / std::max(glm::dot(m, sb), 0.25f);
            // Nearly straight points skip the fan and share one mitred edge pair.
            if (corners > 0 && std::abs(turn) > 1e-3f) {
                float outer = turn > 0 ? -1.0f : 1.0f;  // the outer edge: right when bending left
                float vOuter = outer < 0 ? 1.0f : 0.0f;
                uint32_t inner = add(p - m * (outer * mitre), u, 1.0f - vOuter, c);
                Vec3 a = sa * outer, b = sb * outer;
                std::vector<uint32_t> rim;
                rim.push_back(add(p + a * h, u, vOuter, c));
                for (int j = 1; j <= corners; ++j)
                    rim.push_back(add(p + Arc(a, b, static_cast<float>(j) / static_cast<float>(corners + 1)) * h, u,
                                      vOuter, c));
                rim.push_back(add(p + b * h, u, vOuter, c));
                fan(inner, rim);
                // The incoming segment ends at the rim's front and the outgoing one starts at its
                // back; the fan fills the wedge between them. The inner vertex serves both
                // segments.
                if (outer < 0) {
                    inL = outL = inner;
                    inR = rim.front();
                    outR = rim.back();
                } else {
                    inR = outR = inner;
                    inL = rim.front();
                    outL = rim.back();
                }
            } else {
                inL = outL = add(p + m * mitre, u, 0.0f, c);
                inR = outR = add(p - m * mitre, u, 1.0f, c);
            }
        }
        // Joins the previous point's outgoing edges to this point's incoming ones, so n points
        // make n - 1 quads.
        if (i > 0) quad(prevL, prevR, inL, inR);
        prevL = outL;
        prevR = outR;
    }
}

}  // namespace ink
