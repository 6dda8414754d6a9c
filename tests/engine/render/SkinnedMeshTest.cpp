#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;
using nlohmann::json;

namespace {

Mat4 Placed(Vec3 at, Vec3 scale) { return glm::scale(glm::translate(Mat4(1.0f), at), scale); }

size_t Triangles(const SkinnedMesh& m, int bone, int slot = -1) {
    size_t n = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const SkinVertex& v = m.vertices[m.indices[i]];
        n += v.bone == static_cast<float>(bone) && (slot < 0 || v.slot == static_cast<float>(slot));
    }
    return n;
}

TEST(SkinnedMesh, MergesPartsIntoTheirBonesSpaceWithTheirSlots) {
    std::vector<SkinnedMesh::Source> parts = {
        {Meshes::Get("box"), 0, Placed({0, 1, 0}, {2, 2, 2}), 0},
        {Meshes::Get("box"), 1, Placed({0, -0.5f, 0}, {0.5f, 1, 0.5f}), 3},
    };
    auto m = SkinnedMesh::Merge(parts, 2);
    ASSERT_EQ(m->triangleCount(), 24u);
    EXPECT_EQ(m->boneCount, 2);
    EXPECT_EQ(Triangles(*m, 0), 12u);
    for (const SkinVertex& v : m->vertices) EXPECT_EQ(v.slot, v.bone == 0 ? 0.0f : 3.0f);
    EXPECT_EQ(m->boneBounds[0].min(), Vec3(-1, 0, -1));
    EXPECT_EQ(m->boneBounds[1].max(), Vec3(0.25f, 0, 0.25f));
    // Normals stay unit length and point out of the stretched box.
    for (const SkinVertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    EXPECT_EQ(m->lod, nullptr) << "boxes have no coarser stand-in";
}

TEST(SkinnedMesh, DropsTrianglesInsideAnotherSolidOnTheSameBoneOnly) {
    auto ball = Meshes::Get("sphere");
    auto box = Meshes::Get("box");
    // A small ball wholly inside a box, and one half sunk into it.
    std::vector<SkinnedMesh::Source> same = {
        {box, 0, Mat4(1.0f), 0},
        {ball, 0, Placed({0, 0, 0}, Vec3(0.3f)), 1},
        {ball, 0, Placed({0, 0.5f, 0}, Vec3(0.2f)), 2},
    };
    auto m = SkinnedMesh::Merge(same, 1);
    size_t full = ball->triangleCount();
    EXPECT_EQ(Triangles(*m, 0, 0), 12u);
    EXPECT_EQ(Triangles(*m, 0, 1), 0u) << "the inner ball is gone";
    // The sunk ball keeps its top half and the band that touches the face.
    EXPECT_LT(Triangles(*m, 0, 2), full * 3 / 4);
    EXPECT_GE(Triangles(*m, 0, 2), full / 2);
    // On two bones that move apart nothing is hidden.
    std::vector<SkinnedMesh::Source> apart = same;
    apart[1].bone = 1;
    auto n = SkinnedMesh::Merge(apart, 2);
    EXPECT_EQ(Triangles(*n, 1), full);
    // A ball does not hide a box corner sticking out of it.
    std::vector<SkinnedMesh::Source> corner = {{ball, 0, Mat4(1.0f), 0}, {box, 0, Placed({0, 0, 0}, Vec3(0.8f)), 0}};
    EXPECT_EQ(SkinnedMesh::Merge(corner, 1)->triangleCount(), full + 12);
}

TEST(SkinnedMesh, CoarserLevelsFollowWherePartsWouldSwitchToTheirStandIns) {
    std::vector<SkinnedMesh::Source> parts = {
        {Meshes::Get("sphere"), 0, Placed({0, 1.5f, 0}, Vec3(0.5f)), 0},   // a head
        {Meshes::Get("capsule"), 0, Placed({0, 0.5f, 0}, Vec3(0.3f)), 0},  // a body
        {Meshes::Get("sphere"), 0, Placed({0.2f, 1.6f, 0.2f}, Vec3(0.05f)), 1},  // an eye
    };
    auto m = SkinnedMesh::Merge(parts, 1);
    float last = 1e30f;
    size_t tris = SIZE_MAX, levels = 0;
    for (const SkinnedMesh* l = m.get(); l; l = l->lod.get(), ++levels) {
        EXPECT_LT(l->triangleCount(), tris);
        tris = l->triangleCount();
        if (l->lod) {
            EXPECT_LT(l->lodPixelsPerUnit, last) << "thresholds fall level by level";
            last = l->lodPixelsPerUnit;
        }
    }
    EXPECT_GE(levels, 2u);
    // The coarsest level is every part at its coarsest stand-in.
    size_t coarsest = Meshes::Get("sphere")->lod->lod->triangleCount() * 2 + Meshes::Get("capsule")->lod->lod->triangleCount();
    size_t got = 0;
    for (const SkinnedMesh* l = m.get(); l; l = l->lod.get()) got = l->triangleCount();
    EXPECT_LE(got, coarsest);
}

TEST(SkinnedMesh, SharesVerticesThatDifferOnlyInTextureCoordinates) {
    auto ball = Meshes::Rounded("sphere", 6, 3);
    auto m = SkinnedMesh::Merge({{ball, 0, Mat4(1.0f), 0}}, 1);
    EXPECT_EQ(m->triangleCount(), ball->triangleCount());
    // A pole is one vertex, and the seam's copies are one: 6 a ring, 2 rings, 2 poles.
    EXPECT_EQ(m->vertices.size(), 14u);
    for (size_t i = 0; i < m->indices.size(); ++i)
        EXPECT_EQ(m->vertices[m->indices[i]].position, ball->vertices[ball->indices[i]].position);
}

TEST(SkinnedMesh, FlatShadingLightsEachTriangleByItsLastVertexAndSharesCorners) {
    auto ball = Meshes::Rounded("sphere", 6, 3);
    std::vector<SkinnedMesh::Source> parts = {
        {Meshes::Get("box"), 0, Placed({0, 1, 0}, {2, 1, 0.5f}), 2},
        {ball, 1, Placed({0, 0.5f, 0}, Vec3(0.3f)), 0},
    };
    auto smooth = SkinnedMesh::Merge(parts, 2);
    auto flat = SkinnedMesh::Merge(parts, 2, true);
    EXPECT_FALSE(smooth->flat);
    ASSERT_TRUE(flat->flat);
    ASSERT_EQ(flat->triangleCount(), smooth->triangleCount());
    EXPECT_EQ(Triangles(*flat, 0, 2), 12u);
    EXPECT_EQ(Triangles(*flat, 1, 0), ball->triangleCount());
    for (size_t t = 0; t < flat->indices.size(); t += 3) {
        const SkinVertex& a = flat->vertices[flat->indices[t]];
        const SkinVertex& b = flat->vertices[flat->indices[t + 1]];
        const SkinVertex& c = flat->vertices[flat->indices[t + 2]];
        EXPECT_TRUE(a.bone == c.bone && b.bone == c.bone);
        Vec3 n = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        EXPECT_NEAR(glm::dot(n, c.normal), 1.0f, 1e-5f) << "triangle " << t / 3 << " faces the way it is lit";
        EXPECT_EQ(c.slot, c.bone == 0 ? 2.0f : 0.0f);
        EXPECT_GT(glm::dot(c.normal, c.position - (c.bone == 0 ? Vec3(0, 1, 0) : Vec3(0, 0.5f, 0))), 0)
            << "outward";
    }
    // Corners serve several faces: a box needs only its 8 corners (each of its
    // sides lit from one of them, for both its halves); the ball has 14 corners
    // for 18 faces (6 at each pole, 6 flat quads around the middle), so 4 more.
    size_t boxVertices = 0;
    for (const SkinVertex& v : flat->vertices) boxVertices += v.bone == 0;
    EXPECT_EQ(boxVertices, 8u);
    EXPECT_EQ(flat->vertices.size() - boxVertices, 18u);
    // Every triangle keeps its corners, in its winding.
    for (size_t t = 0; t < flat->indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = flat->vertices[flat->indices[t + static_cast<size_t>(k)]].position;
            bool found = false;
            for (int j = 0; j < 3; ++j) found = found || smooth->vertices[smooth->indices[t + static_cast<size_t>(j)]].position == p;
            EXPECT_TRUE(found) << "triangle " << t / 3 << " corner " << k;
        }
}

TEST(RoundedParts, SegmentsGiveFewerTrianglesAndBadCountsNameThePart) {
    Engine engine;  // owns the scene the figures are made in, and tears it down before the registry
    Resources::SetRoot(INK_TEST_DATA);
    RegisterRenderComponents();
    auto figure = [](json part) {
        return json{{"kind", "prefab"},
                    {"name", "Tiny"},
                    {"components", json::array({{{"type", "SkinnedMeshRenderer"}, {"parts", json::array({part})}}})}};
    };
    auto prefab = Resources::PrefabFromJson(figure({{"mesh", "sphere"}, {"segments", {6, 3}}}), "Tiny");
    GameObject* g = Instantiate(*prefab);
    const auto& mesh = g->GetComponent<SkinnedMeshRenderer>()->parts().at(0).mesh;
    EXPECT_LT(mesh->triangleCount(), Meshes::Get("sphere")->triangleCount());
    EXPECT_EQ(mesh, Meshes::Rounded("sphere", 6, 3)) << "cached";
    // Below it the far stand-in (4 around) and the eight-sided ball, nothing else.
    ASSERT_NE(mesh->lod, nullptr);
    ASSERT_NE(mesh->lod->lod, nullptr);
    EXPECT_EQ(mesh->lod->lod->triangleCount(), 8u);
    EXPECT_EQ(mesh->lod->lod->lod, nullptr);
    for (const json& bad : {json{{"mesh", "box"}, {"segments", {6, 3}}}, json{{"mesh", "sphere"}, {"segments", {2, 3}}},
                            json{{"mesh", "sphere"}, {"segments", "many"}}}) {
        LogCapture log;
        auto p = Resources::PrefabFromJson(figure(bad), "Prefab/Tiny");
        ASSERT_NE(p, nullptr);
        GameObject* t = Instantiate(*p);
        EXPECT_TRUE(t->GetComponent<SkinnedMeshRenderer>()->parts().empty()) << bad.dump();
        ASSERT_GE(log.Count(LogLevel::Error), 1) << bad.dump();
        EXPECT_NE(log.lines()[0].text.find("segments"), std::string::npos) << log.lines()[0].text;
    }
}

}  // namespace
