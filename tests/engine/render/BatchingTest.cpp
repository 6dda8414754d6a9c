/*
 * Builds small scenes of jointed figures, boxes and lights and checks the render queue a camera
 * makes from them. The fixture owns an engine, a camera and one queue; a test places objects and
 * then usually calls Build, which refills that queue and returns a reference to it. Figures go
 * from a JSON template through a prefab to instances, whose skinned renderer either joins a merged
 * batch with a palette of bone matrices or is drawn part by part. Because the queue is shared,
 * whatever a test needs from one build must be read or copied before the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;
using nlohmann::json;

namespace {

// A rigid-part figure as the game's characters are made: bones under the root,
// and the child "body03" whose skinned renderer draws a part on each bone.
json FigureTemplate(const std::string& headMaterial = "") {
    json head = {{"bone", "Bip001 Head"}, {"mesh", "sphere"}, {"scale", {0.3, 0.3, 0.3}}};
    // With no material named the key is left out altogether, and the head then takes the figure's
    // shared material like the other parts.
    if (!headMaterial.empty()) head["material"] = headMaterial;
    // The order matters to the tests: the bones get palette slots in this order, so Bip001 is 0,
    // the head 1 and the thigh 2. The neck carries no part and so has no slot.
    json parts = json::array({{{"bone", "Bip001"}, {"mesh", "box"}, {"scale", {0.4, 0.5, 0.3}}},
                              head,
                              {{"bone", "Bip001 L Thigh"}, {"mesh", "box"}, {"position", {0, -0.25, 0}},
                               {"scale", {0.15, 0.5, 0.15}}}});
    return {{"kind", "prefab"},
            {"name", "Figure"},
            {"children",
             json::array({{{"name", "Bip001"},
                           {"position", {0, 0.9, 0}},
                           {"children", json::array({{{"name", "Bip001 Neck"},
                                                      {"position", {0, 0.3, 0}},
                                                      {"children", json::array({{{"name", "Bip001 Head"},
                                                                                 {"position", {0, 0.15, 0}}}})}},
                                                     {{"name", "Bip001 L Thigh"}, {"position", {-0.1, -0.05, 0}}}})}},
                          {{"name", "body03"},
                           {"components", json::array({{{"type", "SkinnedMeshRenderer"}, {"parts", parts}}})}}})}};
}

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(INK_TEST_DATA);
        // Templates name their components by type string, so the registration comes before a test
        // instantiates one.
        RegisterRenderComponents();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 12, -12});
        // Tilted 40 degrees down from a height of 12, the view axis meets the ground 12 / tan 40 =
        // 14.3 ahead, near z = 2.3, so figures around the origin are in view.
        cam->transform().SetEulerAngles({40, 0, 0});
        camera = cam->AddComponent<Camera>();
    }
    GameObject* Figure(const Vec3& at, const std::shared_ptr<Material>& body, const std::string& headMaterial = "") {
        // Each template is parsed once per process and shared between tests. The choice depends
        // only on whether headMaterial is empty, so every non-empty name gets the prefab built for
        // the first one.
        static std::shared_ptr<Prefab> plain, withHead;
        auto& prefab = headMaterial.empty() ? plain : withHead;
        if (!prefab) prefab = Resources::PrefabFromJson(FigureTemplate(headMaterial), "Figure");
        GameObject* g = Instantiate(*prefab, at, math::Identity());
        // The material is set on the instance, not the prefab, so figures of one prefab can differ
        // in colour. Null is allowed, and several tests pass it.
        Body(g)->sharedMaterial = body;
        return g;
    }
    // Expects a root made from FigureTemplate, because the result of Find is used without a null
    // check.
    static SkinnedMeshRenderer* Body(GameObject* figure) {
        return figure->transform().Find("body03")->gameObject().GetComponent<SkinnedMeshRenderer>();
    }
    static std::shared_ptr<Material> Coloured(Color c, bool transparent = false) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->transparent = transparent;
        return m;
    }
    // Refills the one queue, so references and pointers into an earlier result must not be used
    // after another call. With cull false, renderers outside the view are queued too, which makes
    // the counts independent of the camera.
    RenderQueue& Build(bool cull = true) {
        engine.System<RenderSystem>().BuildQueue(*camera, queue, cull);
        return queue;
    }
    // Counts only batches of order 0. Blob shadows carry order 1 and merged figures sit in a list
    // of their own, so neither is included.
    static size_t OpaqueBatches(const RenderQueue& q) {
        size_t n = 0;
        for (const Batch& b : q.batches()) n += b.key.order == 0 ? 1 : 0;
        return n;
    }
    // Members are destroyed in reverse order, so the queue and whatever its batches still hold go
    // before the engine.
    Engine engine;
    Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RenderScene, ACrowdDrawsAsOneInstanceAFigureInAsManyBatchesAsItHasLevelsOfDetail) {
    auto red = Coloured({1, 0, 0, 1}), blue = Coloured({0, 0, 1, 1});
    GameObject* first = Figure({-3, 0, 0}, red);
    for (int i = 1; i < 10; ++i) Figure({i * 0.5f - 2.5f, 0, 0}, i % 2 ? red : blue);
    EXPECT_EQ(Build(false).instanceCount(), 10u + 10);  // one figure and one shadow each
    // With the first ten this makes 2000 figures. Rows of 50 run from z = 0 to 11.7, so the
    // figures stand at different distances and may use different levels of detail.
    for (int i = 0; i < 1990; ++i) Figure({(i % 50) * 0.3f - 7.5f, 0, (i / 50) * 0.3f}, i % 2 ? red : blue);
    RenderQueue& q = Build(false);
    // Two materials over the same parts share the figures' draws: one per level
    // of detail in view, and the shadows.
    size_t levels = 0;
    for (const SkinnedMesh* m = Body(first)->mergedMesh().get(); m; m = m->lod.get())
        ++levels;
    EXPECT_GE(levels, 2u);
    // At most, not exactly: a level that no figure has the right size on screen for gets no batch.
    EXPECT_LE(q.skinned().size(), levels);
    // No figure may fall back to separate parts, which leaves the shadows as the only batch
    // allowed below.
    EXPECT_EQ(OpaqueBatches(q), 0u);
    EXPECT_LE(q.batches().size(), 1u);
    EXPECT_EQ(q.instanceCount(), 2000u + 2000);
}

// The colours a skinned batch gives its figures: slot 0 is each figure's own
// (the shared material), slot k the batch's k-th part material.
std::vector<Color> FigureColours(const RenderQueue& q) {
    // The colours are copied out, so a list taken before a material swap can still be compared
    // after the next Build.
    std::vector<Color> c;
    for (const SkinnedBatch& b : q.skinned()) {
        for (size_t i = 0; i < b.count(); ++i) {
            // A figure's colour is the second-last texel of its run. With three bones the stride
            // is 3 * 3 + 2 = 11, so figure 0 has it at texel 9 and figure 1 at 20.
            const Vec4& t = b.texels[i * b.stride + b.stride - 2];
            c.emplace_back(t.x, t.y, t.z, t.w);
        }
        for (const Vec4& t : b.slotColors) c.emplace_back(t.x, t.y, t.z, t.w);
    }
    return c;
}

TEST_F(RenderScene, AFigureSmallOnScreenDrawsItsFarPartsFlatShaded) {
    json t = FigureTemplate();
    // A reference into t, so the edits below change the template itself, and it serves again for
    // the faulty version at the end.
    json& body = t["children"][1]["components"][0];
    // A box for the body on a bone the parts do not use, and a quad for the face.
    body["farParts"] = {{{"bone", "Bip001 Neck"}, {"mesh", "box"}, {"scale", {0.3, 1.2, 0.2}}},
                        {{"bone", "Bip001 Head"}, {"mesh", "quad"}, {"scale", {0.2, 0.2, 1}}}};
    // The limit on screen size under which the far parts take over: the figure at the origin stays
    // above it, the one 400 units ahead falls below.
    body["farBelow"] = 20;
    auto prefab = Resources::PrefabFromJson(t, "Figure");
    GameObject* near = Instantiate(*prefab, {0, 0, 0}, math::Identity());
    // On the view axis, so the distant figure is tiny yet survives the culling that this build
    // does.
    Vec3 ahead = camera->transform().position() + camera->transform().forward() * 400.0f;
    GameObject* far = Instantiate(*prefab, ahead, math::Identity());
    RenderQueue& q = Build();
    ASSERT_EQ(q.skinned().size(), 2u);
    const SkinnedBatch* nearBatch = nullptr;
    const SkinnedBatch* farBatch = nullptr;
    // If both figures drew the same kind of mesh, one pointer would stay null and the assertion
    // after the loop would stop the test.
    for (const SkinnedBatch& b : q.skinned()) (b.mesh->flat ? farBatch : nearBatch) = &b;
    ASSERT_TRUE(nearBatch && farBatch);
    bool inChain = false;
    // Any level of the chain will do, since the size on screen decides which one the near figure
    // gets.
    for (auto m = Body(near)->mergedMesh(); m; m = m->lod) inChain = inChain || m == nearBatch->mesh;
    EXPECT_TRUE(inChain) << "the near figure draws a level of its parts";
    EXPECT_EQ(farBatch->mesh->triangleCount(), 12u + 2u);
    // One palette for both meshes: the far parts' bone has its slot after the parts' bones.
    EXPECT_EQ(farBatch->stride, nearBatch->stride);
    EXPECT_EQ(farBatch->stride, 4 * 3 + 2);
    Mat4 neck = far->transform().Find("Bip001/Bip001 Neck")->localToWorldMatrix();
    // The neck has slot 3, so its rows are texels 9 to 11. A row keeps its translation in w, while
    // glm keeps it in column 3, hence neck[3][0] for x and neck[3][1] for y.
    EXPECT_NEAR(farBatch->texels[9].w, neck[3][0], 1e-4f);
    EXPECT_NEAR(farBatch->texels[10].w, neck[3][1], 1e-4f);
    // Bad far parts are reported under their own field's name.
    body["farParts"] = {{{"bone", "Bip001 Head"}, {"mesh", "no such mesh"}}};
    // Capture begins before the template is parsed and lasts through instantiation, so the error
    // is seen whichever step reports it.
    LogCapture log;
    auto bad = Resources::PrefabFromJson(t, "Prefab/BadFar");
    if (bad) Instantiate(*bad);
    ASSERT_GE(log.Count(LogLevel::Error), 1);
    bool named = false;
    for (const auto& l : log.lines()) named = named || l.text.find("farParts") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(RenderScene, SwappingTheBodyMaterialRecoloursEveryPartButOnesWithTheirOwn) {
    auto blue = Coloured({0, 0, 1, 1});
    GameObject* f = Figure({0, 0, 0}, blue, "Materials/Skin");
    auto count = [](const std::vector<Color>& v, Color c) { return std::count(v.begin(), v.end(), c); };
    auto mesh = Body(f)->mergedMesh();
    ASSERT_NE(mesh, nullptr);
    // The head's vertices take slot 1, the body and thigh slot 0.
    std::set<int> headSlots, otherSlots;
    // The bone and the slot are separate numberings: bone picks the matrix, slot the colour. The
    // thigh has bone 2 but slot 0.
    for (const SkinVertex& v : mesh->vertices) (v.bone == 1 ? headSlots : otherSlots).insert(int(v.slot));
    EXPECT_EQ(headSlots, std::set<int>{1});
    EXPECT_EQ(otherSlots, std::set<int>{0});
    auto before = FigureColours(Build());
    // Once, although two parts wear it, because this colour is stored per figure and not per part.
    EXPECT_EQ(count(before, {0, 0, 1, 1}), 1);
    EXPECT_EQ(count(before, {1, 0.8f, 0.6f, 1}), 1) << "the head keeps Materials/Skin";
    Body(f)->sharedMaterial = Coloured({0.5f, 0.5f, 0.5f, 1});
    auto after = FigureColours(Build());
    EXPECT_EQ(count(after, {0.5f, 0.5f, 0.5f, 1}), 1);
    EXPECT_EQ(count(after, {1, 0.8f, 0.6f, 1}), 1);
    // Materials loaded by path are one shared object: a change shows on every user.
    auto skin = Resources::Load<Material>("Materials/Skin");
    // This comes last because the checks above still expect the colour the material was loaded
    // with.
    skin->color = Color(0, 1, 0, 1);
    EXPECT_EQ(count(FigureColours(Build()), {0, 1, 0, 1}), 1);
}

TEST_F(RenderScene, AFigureWhoseMaterialBlendsDrawsPartByPart) {
    GameObject* f = Figure({0, 0, 0}, Coloured({1, 1, 1, 0.5f}, true));
    RenderQueue& q = Build();
    EXPECT_TRUE(q.skinned().empty());
    // Three parts, each an instance of its own, and one shadow.
    EXPECT_EQ(q.instanceCount(), 3u + 1);
    // The path is chosen again on each build, so an opaque material brings the merged draw back.
    Body(f)->sharedMaterial = Coloured({1, 1, 1, 1});
    EXPECT_EQ(Build().skinned().size(), 1u);
}

TEST_F(RenderScene, AFigurePaletteHoldsItsBonesWorldMatrices) {
    GameObject* f = Figure({2, 0, 3}, nullptr);
    Transform* head = f->transform().Find("Bip001/Bip001 Neck/Bip001 Head");
    // The turn makes the head's matrix differ from its transpose, so a palette with rows and
    // columns swapped would fail below.
    head->SetLocalEulerAngles({0, 0, 30});
    const SkinnedBatch& b = Build().skinned().at(0);
    ASSERT_EQ(b.count(), 1u);
    ASSERT_EQ(b.stride, 3 * 3 + 2);  // three bones: Bip001, the head, the thigh
    Mat4 want = head->localToWorldMatrix();
    for (int r = 0; r < 3; ++r) {
        // The head is bone 1, so its rows begin at texel 3. glm indexes the column first, so
        // element c of row r is want[c][r].
        const Vec4& row = b.texels[3 + r];
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(row[c], want[c][r], 1e-5f) << r << "," << c;
    }
    // A vertex of the head baked into head space lands where the rigid part put it.
    const SkinnedMesh& m = *Body(f)->mergedMesh();
    // Positions are stored relative to the bone, so the figure's place and the head's turn do not
    // enter. The length is 0.5 * 0.3 = 0.15, which holds only while the head part has no offset.
    for (const SkinVertex& v : m.vertices) {
        if (v.bone == 1) {
            EXPECT_NEAR(glm::length(v.position), 0.15f, 1e-4f);  // the sphere's radius
        }
    }
}
TEST_F(RenderScene, PartsFollowTheirBonesAndTheFigureBoundsCoverThem) {
    GameObject* f = Figure({2, 0, 3}, nullptr);
    SkinnedMeshRenderer* body = Body(f);
    Transform* head = f->transform().Find("Bip001/Bip001 Neck/Bip001 Head");
    ASSERT_EQ(body->BoneOf(1), head);
    Bounds b = body->bounds();
    EXPECT_NEAR(b.max().y, 0.9f + 0.3f + 0.15f + 0.15f, 1e-4f);  // top of the head sphere
    // The thigh bone is at 0.85, its box is centred 0.25 lower at 0.6, and half the box's height
    // brings the bottom to 0.35.
    EXPECT_NEAR(b.min().y, 0.9f - 0.05f - 0.25f - 0.25f, 1e-4f);  // bottom of the thigh
    // Moving a bone must show in the next call to bounds without a build in between; the top is
    // now at 2.5.
    head->SetLocalPosition({0, 1.15f, 0});
    EXPECT_NEAR(body->bounds().max().y, 0.9f + 0.3f + 1.15f + 0.15f, 1e-4f);
    // The root stands at y = 0, so doubling its scale moves the top from 2.5 to 5.
    f->transform().SetLocalScale(Vec3(2));
    EXPECT_NEAR(body->bounds().max().y, 2 * (0.9f + 0.3f + 1.15f + 0.15f), 1e-4f);
}

TEST_F(RenderScene, AMissingBoneIsReportedOnceAndOnlyItsPartIsSkipped) {
    GameObject* f = Figure({0, 0, 0}, nullptr);
    SkinnedMeshRenderer::Part ghost;
    ghost.bone = "Bip001 Tail";
    ghost.mesh = Meshes::Get("box");
    Body(f)->AddPart(ghost);
    // Started after AddPart, so the error counted below is raised while the queue is built.
    LogCapture log;
    const SkinnedBatch& b = Build().skinned().at(0);
    ASSERT_EQ(b.count(), 1u);
    ASSERT_EQ(b.stride, 4 * 3 + 2);
    // The tail's bone is all zeros: its vertices collapse to a point and draw nothing.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.texels[9 + r], Vec4(0));
    EXPECT_NE(b.texels[0], Vec4(0));
    // A second build shows that the report is not repeated every frame. It also refills the queue,
    // so b must not be read after this.
    Build();
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("Bip001 Tail"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("body03"), std::string::npos);
}

TEST_F(RenderScene, RenderersOutsideTheViewAreCulledAndWorldBoundsFollowTheTransform) {
    auto* box = GameObject::Create("area")->AddComponent<MeshRenderer>();
    box->SetMesh("box");
    box->transform().SetPosition({1, 0, 2});
    box->transform().SetLocalScale({4, 1, 6});
    box->transform().SetEulerAngles({0, 90, 0});
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    // The quarter turn about y swaps the footprint: the z scale of 6 becomes an x extent of 3, and
    // the x scale of 4 a z extent of 2.
    EXPECT_NEAR(b.extents.x, 3, 1e-5f);
    EXPECT_NEAR(b.extents.z, 2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    auto* behind = GameObject::Create("behind")->AddComponent<MeshRenderer>();
    behind->SetMesh("box");
    // The camera is at z = -12 and looks towards positive z, so this box lies behind it and only a
    // build without culling counts it.
    behind->transform().SetPosition({0, 12, -30});
    EXPECT_EQ(Build().instanceCount(), 1u);
    EXPECT_EQ(Build(false).instanceCount(), 2u);
    box->SetEnabled(false);
    EXPECT_EQ(Build(false).instanceCount(), 1u);
    behind->gameObject().SetActive(false);
    EXPECT_EQ(Build(false).instanceCount(), 0u);
}

TEST_F(RenderScene, BlobShadowsLieOnTheGroundUnderCastersAndFadeAsTheyRise) {
    GameObject* sun = GameObject::Create("sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // straight down
    Light* light = sun->AddComponent<Light>();
    light->shadowHeight = 0.5f;
    GameObject* f = Figure({1, 0.5f, 2}, nullptr);
    // Rebuilds the queue on each call and points into it, so a result has to be read at once and
    // not kept. Null means no shadow was queued.
    auto shadow = [&]() -> const DrawInstance* {
        for (const Batch& b : Build().batches())
            if (b.key.order == 1 && !b.instances.empty()) return &b.instances[0];
        return nullptr;
    };
    ASSERT_NE(shadow(), nullptr);
    Vec3 at(shadow()->model[3]);
    // Light from straight above gives no sideways shift, so the shadow keeps the figure's x and z,
    // while its y comes from shadowHeight.
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_NEAR(at.z, 2, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 0.05f);
    float grounded = shadow()->color.a;
    EXPECT_GT(grounded, light->shadowStrength * 0.7f);
    EXPECT_LE(grounded, light->shadowStrength);
    // The feet are now 3 units above the shadow plane instead of on it.
    f->transform().SetPosition({1, 3.5f, 2});
    EXPECT_LT(shadow()->color.a, grounded * 0.5f);
    light->shadows = false;
    EXPECT_EQ(shadow(), nullptr);
}

TEST_F(RenderScene, TransparentInstancesDrawFarthestFirstAndOpaqueOnesNearestFirst) {
    auto glass = Coloured({1, 1, 1, 0.5f}, true);
    // The creation order is deliberately not sorted by depth: glass left as created would run 0,
    // 8, 4 and fail, while farthest first gives 8, 4, 0.
    for (float z : {0.0f, 8.0f, 4.0f}) {
        auto* r = GameObject::Create("pane")->AddComponent<MeshRenderer>();
        r->SetMesh("quad");
        r->sharedMaterial = glass;
        r->transform().SetPosition({0, 1, z});
        auto* o = GameObject::Create("block")->AddComponent<MeshRenderer>();
        o->SetMesh("quad");
        o->transform().SetPosition({0, 1, z});
    }
    for (const Batch& b : Build().batches()) {
        ASSERT_EQ(b.instances.size(), 3u);
        float first = b.instances.front().model[3].z, last = b.instances.back().model[3].z;
        // Blending needs what lies behind to be drawn already, while opaque surfaces drawn nearest
        // first let the depth test reject hidden pixels.
        if (b.key.blend == BlendMode::Opaque) EXPECT_LT(first, last);
        else EXPECT_GT(first, last);
    }
}

TEST_F(RenderScene, AMaterialWhoseTextureIsMissingDrawsUntexturedAndIsReportedOnce) {
    auto* box = GameObject::Create("box")->AddComponent<MeshRenderer>();
    box->SetMesh("box");
    box->sharedMaterial = Coloured({1, 1, 1, 1});
    box->sharedMaterial->texture = "Textures/NotThere";
    LogCapture log;
    // The failed lookup must be remembered between builds, or each of the three would log its own
    // error.
    for (int i = 0; i < 3; ++i) {
        RenderQueue& q = Build();
        ASSERT_EQ(q.batches().size(), 1u);
        EXPECT_EQ(q.batches()[0].texture, nullptr);
    }
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("Textures/NotThere"), std::string::npos);
}

TEST_F(RenderScene, BadRendererFieldsAreReportedWithTheTemplateName) {
    json t = {{"kind", "prefab"},
              {"name", "Broken"},
              {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "dodecahedron"}},
                                          {{"type", "SkinnedMeshRenderer"}, {"parts", 3}}})}};
    LogCapture log;
    auto prefab = Resources::PrefabFromJson(t, "Prefab/Broken");
    // Faulty fields do not reject the template: it still loads, and both components exist with an
    // empty mesh or part list.
    ASSERT_NE(prefab, nullptr);
    GameObject* g = Instantiate(*prefab);
    ASSERT_NE(g, nullptr);
    int mentions = 0;
    for (const auto& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find("Broken") != std::string::npos) ++mentions;
    EXPECT_GE(mentions, 2) << "both components' faults name the template";
    EXPECT_EQ(g->GetComponent<MeshRenderer>()->mesh, nullptr);
    EXPECT_TRUE(g->GetComponent<SkinnedMeshRenderer>()->parts().empty());
    Build();  // and drawing them is harmless
}

}  // namespace
