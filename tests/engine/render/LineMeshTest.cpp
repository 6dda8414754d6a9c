/*
 * Checks how a list of points becomes a ribbon of triangles, first through BuildLineMesh alone and
 * then through LineRenderer components in a running Engine. The geometry tests go through Build,
 * which fixes the facing to +y so that expected positions can be worked out by hand in the xz
 * plane. Their assertions depend on vertex order: two per point, left before right, with extra
 * vertices where caps or round corners are asked for. The renderer tests construct the Engine
 * before any GameObject and read results from a RenderQueue or from bounds().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/LineMesh.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;

namespace {

struct Ribbon {
    std::vector<LineVertex> v;
    std::vector<uint32_t> i;
};

// Lines on the ground (y = 0) seen from straight above.
Ribbon Build(const std::vector<Vec3>& pts, LineStyle style) {
    // The style is a by-value copy, so these overrides leave the caller's style as it was for
    // later comparisons.
    style.facePoint = false;
    style.facingDirection = Vec3(0, 1, 0);
    Ribbon r;
    BuildLineMesh(pts, style, r.v, r.i);
    return r;
}

// A failed ASSERT here returns from this helper only and the calling test carries on, so callers
// still assert the sizes before they index.
void ExpectTrianglesValid(const Ribbon& r) {
    ASSERT_EQ(r.i.size() % 3, 0u);
    for (uint32_t k : r.i) ASSERT_LT(k, r.v.size());
}

TEST(LineMesh, AStraightLineIsOneQuadWhoseEndsHaveTheStartAndEndWidths) {
    LineStyle s;
    s.startWidth = 0.4f;
    s.endWidth = 0.1f;
    s.startColor = Color(1, 0, 0, 1);
    s.endColor = Color(0, 0, 1, 0.5f);
    Ribbon r = Build({{0, 0, 0}, {0, 0, 2}}, s);
    ExpectTrianglesValid(r);
    ASSERT_EQ(r.v.size(), 4u);
    ASSERT_EQ(r.i.size(), 6u);
    // Per point: left edge then right edge. Left is cross(direction, facing):
    // going +z seen from above, that is -x.
    EXPECT_NEAR(r.v[0].position.x, -0.2f, 1e-5f);
    EXPECT_NEAR(r.v[1].position.x, 0.2f, 1e-5f);
    // The full start width, 0.4, is split evenly over both sides of the line, which gives the -0.2
    // and 0.2 above.
    EXPECT_NEAR(glm::length(r.v[0].position - r.v[1].position), 0.4f, 1e-5f);
    EXPECT_NEAR(glm::length(r.v[2].position - r.v[3].position), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(r.v[0].uv.y, 0.0f);
    EXPECT_FLOAT_EQ(r.v[1].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(r.v[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(r.v[2].uv.x, 1.0f);
    EXPECT_EQ(r.v[0].color, s.startColor);
    EXPECT_EQ(r.v[3].color, s.endColor);
    for (const LineVertex& v : r.v) EXPECT_NEAR(v.position.y, 0.0f, 1e-6f) << "the ribbon lies across the facing";
}

TEST(LineMesh, WidthColourAndStretchedUOfAPointFollowItsShareOfTheLength) {
    LineStyle s;
    s.startWidth = 1.0f;
    s.endWidth = 0.0f;
    s.startColor = Color(0, 0, 0, 1);
    s.endColor = Color(1, 1, 1, 1);
    // 1 unit then 3 units: the middle point sits at a quarter of the length.
    Ribbon r = Build({{0, 0, 0}, {1, 0, 0}, {1, 0, 3}}, s);
    ASSERT_EQ(r.v.size(), 6u);
    // 1 / (1 + 3) = 0.25, and the black to white gradient gives red the same value.
    EXPECT_NEAR(r.v[2].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(r.v[2].color.r, 0.25f, 1e-5f);
    // Mitred corner: the width across each leg stays 0.75 at the joint.
    Vec3 across = r.v[2].position - r.v[3].position;
    // The width here is 1 + (0 - 1) * 0.25 = 0.75. The joint's two vertices lie on the diagonal,
    // about 1.06 apart, so x and z are checked separately: each is the width of one leg.
    EXPECT_NEAR(std::abs(across.z), 0.75f, 1e-4f);
    EXPECT_NEAR(std::abs(across.x), 0.75f, 1e-4f);
}

TEST(LineMesh, TileModeCountsWorldUnitsAlongTheLine) {
    LineStyle s;
    s.tile = true;
    Ribbon r = Build({{0, 0, 0}, {0, 0, 2.5f}, {0, 0, 4}}, s);
    ASSERT_EQ(r.v.size(), 6u);
    // U is the distance travelled, 2.5 and then 2.5 + 1.5 = 4. Stretched over the length it would
    // be 0.625 and 1.
    EXPECT_FLOAT_EQ(r.v[2].uv.x, 2.5f);
    EXPECT_FLOAT_EQ(r.v[4].uv.x, 4.0f);
}

TEST(LineMesh, CapsAddAFanOfArcVerticesBehindTheStartAndBeyondTheEnd) {
    LineStyle s;
    s.startWidth = s.endWidth = 0.4f;
    s.capVertices = 3;
    Ribbon r = Build({{0, 0, 0}, {0, 0, 2}}, s);
    ExpectTrianglesValid(r);
    // start: centre + 3 arc, edges 2; end: edges 2, centre + 3 arc.
    ASSERT_EQ(r.v.size(), 12u);
    // Two triangles for the quad and four for each cap: three arc vertices plus the two edges make
    // five rim points, which the centre joins with four triangles.
    ASSERT_EQ(r.i.size(), 3u * (2 + 4 + 4));
    EXPECT_EQ(r.v[0].position, Vec3(0, 0, 0));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_LT(r.v[k].position.z, -1e-3f) << "start arc lies behind the first point";
        EXPECT_NEAR(glm::length(r.v[k].position), 0.2f, 1e-5f);
    }
    EXPECT_EQ(r.v[8].position, Vec3(0, 0, 2));
    for (int k = 9; k <= 11; ++k) {
        EXPECT_GT(r.v[k].position.z, 2.0f + 1e-3f) << "end arc lies beyond the last point";
        EXPECT_NEAR(glm::length(r.v[k].position - Vec3(0, 0, 2)), 0.2f, 1e-5f);
    }
}

TEST(LineMesh, RoundCornersFanAroundTheInnerVertexOnTheOuterSide) {
    LineStyle s;
    s.startWidth = s.endWidth = 0.2f;
    s.cornerVertices = 4;
    // Along +x, then a right angle toward +z: seen from above (+y) that bends to the left side.
    Ribbon r = Build({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, s);
    ExpectTrianglesValid(r);
    // 2 + (inner + 2 outer edge + 4 arc) + 2
    ASSERT_EQ(r.v.size(), 11u);
    // Each leg is a quad of two triangles. The six outer vertices, two edges and four arc, need
    // five triangles to fan around the inner one.
    ASSERT_EQ(r.i.size(), 3u * (2 + 5 + 2));
    const Vec3 corner(1, 0, 0);
    const LineVertex& inner = r.v[2];
    // (-1, 0, 1) points from the corner into the bend, back along the first leg and forward along
    // the second, so the sign of the dot product tells inside from outside.
    EXPECT_GT(glm::dot(inner.position - corner, Vec3(-1, 0, 1)), 0.0f) << "inner vertex inside the bend";
    for (size_t k = 3; k <= 8; ++k) {
        Vec3 d = r.v[k].position - corner;
        EXPECT_NEAR(glm::length(d), 0.1f, 1e-5f) << k;
        EXPECT_LT(glm::dot(d, Vec3(-1, 0, 1)), 1e-5f) << "outer vertices outside the bend " << k;
    }
}

TEST(LineMesh, FewerThanTwoDistinctPointsMakeNothing) {
    LineStyle s;
    // Caps are asked for so that a lone point would show up as a disc if it were not rejected.
    s.capVertices = 4;
    EXPECT_TRUE(Build({}, s).v.empty());
    EXPECT_TRUE(Build({{1, 0, 1}}, s).v.empty());
    EXPECT_TRUE(Build({{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, s).v.empty());
    // Repeated points inside a line are skipped rather than making zero-length segments.
    EXPECT_EQ(Build({{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}}, LineStyle{}).v.size(), 6u);
}

TEST(LineRenderer, FacesTheCameraAndTintsWithItsSharedMaterial) {
    Engine engine;
    GameObject* cam = GameObject::Create("cam");
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    auto mat = std::make_shared<Material>();
    mat->color = Color(1, 0.5f, 0, 1);
    mat->tiling = {6.66f, 23.3f};
    line->sharedMaterial = mat;
    line->startColor = Color(1, 1, 1, 0.5f);
    line->endColor = Color(1, 1, 1, 0.5f);
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}});

    RenderQueue q;
    engine.System<RenderSystem>().BuildQueue(*Camera::main(), q);
    ASSERT_EQ(q.lines().size(), 1u);
    const LineBatch& b = q.lines()[0];
    EXPECT_EQ(b.uvTransform, Vec4(6.66f, 23.3f, 0, 0));
    ASSERT_EQ(b.vertices.size(), 4u);
    // Vertex colour is the line's colour times the material's, channel by channel: green 1 * 0.5,
    // alpha 0.5 * 1.
    EXPECT_EQ(b.vertices[0].color, Color(1, 0.5f, 0, 0.5f));
    for (const LineVertex& v : b.vertices) EXPECT_NEAR(v.position.y, 0.0f, 1e-5f) << "seen from above it lies flat";

    // A shared material's tiling change reaches the next frame's lines.
    mat->tiling = {12.5f, 23.3f};
    // The queue is reused without being cleared here, so BuildQueue has to replace the earlier
    // lines for index 0 to show the new tiling.
    engine.System<RenderSystem>().BuildQueue(*Camera::main(), q);
    EXPECT_EQ(q.lines()[0].uvTransform.x, 12.5f);

    // An empty line draws nothing (the stroke after ClearLineImmediately).
    line->SetPositionCount(0);
    engine.System<RenderSystem>().BuildQueue(*Camera::main(), q);
    EXPECT_TRUE(q.lines().empty());
}

TEST(LineRenderer, PositionCountGrowsWithCopiesOfTheLastPointAndLocalPointsFollowTheObject) {
    Engine engine;
    GameObject* go = GameObject::Create("line");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 2, 3}});
    line->SetPositionCount(4);
    EXPECT_EQ(line->GetPosition(3), Vec3(1, 2, 3));
    line->SetPosition(9, Vec3(5));  // outside: ignored
    // Reading past the end gives a zero vector, and the ignored write has not grown the line.
    EXPECT_EQ(line->GetPosition(9), Vec3(0));
    line->SetPositionCount(2);
    line->useWorldSpace = false;
    go->transform().SetPosition({10, 0, 0});
    Bounds b = line->bounds();
    // The local points (0, 0, 0) and (1, 2, 3) move by 10 in x, and the box reaches 0.05 beyond
    // them at the default width.
    EXPECT_NEAR(b.min().x, 10 - 0.05f, 1e-5f);
    EXPECT_NEAR(b.max().z, 3 + 0.05f, 1e-5f);
}

}  // namespace
