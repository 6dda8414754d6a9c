#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;

namespace {

struct PrimitiveCase {
    const char* name;
    Vec3 size;
    bool closed;  // a convex solid around its centre
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsSizeAndFacesThatTurnOutward) {
    const PrimitiveCase& c = GetParam();
    auto top = Meshes::Get(c.name);
    ASSERT_NE(top, nullptr);
    // Every level of detail keeps the outward faces and about the size (a coarse
    // ring of facets lies inside the full circle).
    for (const Mesh* mesh = top.get(); mesh; mesh = mesh->lod.get()) {
        for (int a = 0; a < 3; ++a) {
            if (mesh == top.get()) {
                EXPECT_NEAR(mesh->bounds.size()[a], c.size[a], 1e-5f) << mesh->name << " axis " << a;
            } else {
                EXPECT_LE(mesh->bounds.size()[a], c.size[a] + 1e-5f) << mesh->name << " axis " << a;
                EXPECT_GE(mesh->bounds.size()[a], c.size[a] * 0.7f) << mesh->name << " axis " << a;
            }
        }
        EXPECT_EQ(mesh->bounds.center, Vec3(0));
        ASSERT_GT(mesh->triangleCount(), 0u);
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const MeshVertex& a = mesh->vertices[mesh->indices[t]];
            const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
            const MeshVertex& v = mesh->vertices[mesh->indices[t + 2]];
            Vec3 face = glm::cross(b.position - a.position, v.position - a.position);
            ASSERT_GT(glm::dot(face, a.normal + b.normal + v.normal), 0.0f) << mesh->name << " triangle " << t / 3;
            if (c.closed) {
                Vec3 centroid = (a.position + b.position + v.position) / 3.0f;
                ASSERT_GT(glm::dot(face, centroid), 0.0f) << mesh->name << " triangle " << t / 3 << " faces inward";
            }
        }
        if (mesh->lod) {
            EXPECT_LT(mesh->lod->triangleCount(), mesh->triangleCount()) << mesh->name;
            if (mesh->lod->lod) {
                EXPECT_LT(mesh->lod->lodPixels, mesh->lodPixels) << mesh->name;
            }
        }
    }
    if (top->lod) {
        EXPECT_LE(top->lod->triangleCount() * 2, top->triangleCount()) << "the coarse version is at most half";
    }
}

// The level drawn follows the screen radius down the chain: full size near,
// the coarse form past its threshold, the far form past the next.
TEST(Meshes, DetailFollowsTheScreenRadiusDownTheChain) {
    auto sphere = Meshes::Get("sphere");
    ASSERT_TRUE(sphere->lod && sphere->lod->lod);
    GatherContext ctx;
    ctx.pixelsPerUnit = 1000;  // a unit at distance 1 covers 1,000 pixels
    Bounds unit(Vec3(0), Vec3(0.5f));
    float r = glm::length(unit.extents);
    auto at = [&](float pixels) {
        ctx.cameraPosition = Vec3(0, 0, r * ctx.pixelsPerUnit / pixels);
        return ctx.Detail(sphere, unit).get();
    };
    EXPECT_EQ(at(sphere->lodPixels * 2), sphere.get());
    EXPECT_EQ(at(sphere->lodPixels * 0.9f), sphere->lod.get());
    EXPECT_EQ(at(sphere->lod->lodPixels * 0.9f), sphere->lod->lod.get());
    ctx.pixelsPerUnit = 0;  // scale unknown: full detail
    EXPECT_EQ(ctx.Detail(sphere, unit).get(), sphere.get());
}

INSTANTIATE_TEST_SUITE_P(Meshes, Primitive,
                         ::testing::Values(PrimitiveCase{"box", {1, 1, 1}, true},
                                           PrimitiveCase{"sphere", {1, 1, 1}, true},
                                           PrimitiveCase{"capsule", {1, 2, 1}, true},
                                           PrimitiveCase{"cylinder", {1, 2, 1}, true},
                                           PrimitiveCase{"plane", {10, 0, 10}, false},
                                           PrimitiveCase{"quad", {1, 1, 0}, false},
                                           PrimitiveCase{"blob", {1, 0, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Meshes, QuadFacesACameraLookingAlongPlusZ) {
    auto quad = Meshes::Get("quad");
    for (const MeshVertex& v : quad->vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

TEST(GltfModel, LoadsPlacedByItsNodesMirroredInXWithItsBaseColour) {
    Resources::SetRoot(INK_TEST_DATA);
    Meshes::ClearCache();
    auto mesh = Meshes::Get("Models/Triangle");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertices.size(), 3u);
    ASSERT_EQ(mesh->indices.size(), 3u);
    EXPECT_EQ(mesh->vertices[1].position, Vec3(-1, 0, 5)) << "x mirrored, node translation applied";
    EXPECT_EQ(mesh->vertices[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(mesh->vertices[0].normal, Vec3(0, 0, 1));
    // The winding still agrees with the normals after mirroring.
    const Vec3& a = mesh->vertices[mesh->indices[0]].position;
    const Vec3& b = mesh->vertices[mesh->indices[1]].position;
    const Vec3& c = mesh->vertices[mesh->indices[2]].position;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), Vec3(0, 0, 1)), 0.0f);
    EXPECT_EQ(Meshes::Get("Models/Triangle"), mesh) << "cached";
}

TEST(GltfModel, UnusableModelsLogTheirPathAndProblemOnceAndGiveNoMesh) {
    Resources::SetRoot(INK_TEST_DATA);
    Meshes::ClearCache();
    LogCapture log;
    for (const char* path : {"Models/Overrun", "Models/Missing", "../secret"}) {
        EXPECT_EQ(Meshes::Get(path), nullptr) << path;
        EXPECT_EQ(Meshes::Get(path), nullptr) << path;
    }
    ASSERT_EQ(log.Count(LogLevel::Error), 3) << "one line per bad path, not per request";
    EXPECT_NE(log.lines()[0].text.find("Models/Overrun"), std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("Missing.gltf"), std::string::npos);
    EXPECT_NE(log.lines()[2].text.find("../secret"), std::string::npos);
}

// Index accessors of every component size read one element per index: a
// one- or two-byte index read as four bytes runs past the buffer's end.
TEST(GltfModel, IndicesAreReadByTheirComponentSize) {
    Resources::SetRoot(INK_TEST_DATA);
    Meshes::ClearCache();
    LogCapture log;
    for (const char* path : {"Models/ByteIndices", "Models/ShortIndices"}) {
        auto mesh = Meshes::Get(path);
        ASSERT_NE(mesh, nullptr) << path << ": " << (log.lines().empty() ? "" : log.lines().back().text);
        ASSERT_EQ(mesh->indices.size(), 3u) << path;
        // Mirroring swaps the last two corners of the triangle 0 1 2.
        EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 2, 1})) << path;
    }
}

// Hostile models are refused with a reason, never read past their buffers nor
// allowed to end the game: a vertex count of 2^62 + 1 makes the span of
// three-float elements wrap to a few bytes in 64 bits; a binary model found by
// fuzzing makes the glTF library throw.
TEST(GltfModel, HostileModelsAreRefusedWithTheirReason) {
    Resources::SetRoot(INK_TEST_DATA);
    Meshes::ClearCache();
    const std::pair<const char*, const char*> cases[] = {
        {"Models/HugeCount", "positions are unreadable"},
        {"Models/LibraryThrows", "not a readable glTF file"},
    };
    for (const auto& [path, reason] : cases) {
        LogCapture log;
        EXPECT_EQ(Meshes::Get(path), nullptr) << path;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << path;
        EXPECT_NE(log.lines()[0].text.find(reason), std::string::npos) << log.lines()[0].text;
    }
}

TEST(TextMesh, SizeFollowsTheTextAndTheAnchorPlacesItOnTheObjectsOrigin) {
    Resources::SetRoot(INK_TEST_ASSETS);
    Engine engine;
    auto* label = GameObject::Create("label")->AddComponent<TextMesh>();
    label->SetText("+10");
    label->characterSize = 0.5f;
    Vec2 one = label->localSize();
    EXPECT_NEAR(one.y, 0.5f, 0.15f) << "one line is about characterSize tall";
    EXPECT_GT(one.x, one.y) << "three glyphs are wider than tall";
    label->SetText("+10\n+10");
    EXPECT_NEAR(label->localSize().y, one.y * 2, one.y * 0.2f);
    label->SetText("x2");
    label->anchor = 6;  // lowerLeft
    label->transform().SetPosition({3, 1, 0});
    Bounds b = label->bounds();
    EXPECT_NEAR(b.min().x, 3, 1e-4f);
    EXPECT_NEAR(b.min().y, 1, 1e-4f);
    label->anchor = 4;  // middleCenter
    EXPECT_NEAR(label->bounds().center.x, 3, 1e-4f);
}

}  // namespace
