#pragma once
// The triangles of a line renderer's ribbon: a strip of constant facing whose
// width and colour run from the start values to the end values along the line's
// length, with optional round end caps and round corners.
//
// Vertex layout, in emission order (a test pins it down):
//   start cap (capVertices > 0): the first point, then capVertices arc vertices
//     sweeping from the left edge around the back of the line to the right edge;
//   each point: its left and right edge vertices (v = 0 on the left, 1 on the
//     right; "left" is the side of cross(direction, facing)); at a corner with
//     cornerVertices > 0 that turns more than a hair: the inner edge vertex, the
//     outer edge vertex of the incoming segment, cornerVertices arc vertices,
//     then the outer edge vertex of the outgoing segment;
//   end cap: the last point, then capVertices arc vertices around its front.
// Caps and corners are triangle fans around their first vertex. Corners without
// corner vertices are mitred (the mitre is limited to 4 half-widths).
// Texture u runs 0..1 over the length ("stretch") or counts world units ("tile").
#include <cstdint>
#include <vector>

#include "engine/render/RenderQueue.h"

namespace ink {

struct LineStyle {
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int capVertices = 0;
    int cornerVertices = 0;
    bool tile = false;
    // The ribbon faces `facingPoint` (the camera) when facePoint is set, otherwise
    // it faces along `facingDirection`.
    bool facePoint = true;
    Vec3 facingPoint{0, 0, 0};
    Vec3 facingDirection{0, 0, -1};
};

// Appends the ribbon of `points` to the vertex and index lists (indices are
// offset by the vertices already there). Repeated points are skipped; fewer than
// two distinct points add nothing.
void BuildLineMesh(const std::vector<Vec3>& points, const LineStyle& style, std::vector<LineVertex>& vertices,
                   std::vector<uint32_t>& indices);

}  // namespace ink
