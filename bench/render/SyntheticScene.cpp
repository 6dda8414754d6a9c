/*
 * Builds two benchmark worlds, one from primitives and inline JSON templates and one from
 * templates loaded from the assets folder, and keeps their figures moving. Both builders first set
 * the resource root and register the component types, then place figures in a grid and walk each
 * figure's bones by name to gather its thighs and upper arms. The resulting list of bones, phases
 * and amounts is the only link to the animation step, which turns time into joint angles before
 * each frame. The returned scene holds raw pointers into the engine's world, so it must not be
 * used after that world is gone.
 */
#include "bench/render/SyntheticScene.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UIComponents.h"

namespace inkbench {
namespace {

using ink::Color;
using ink::GameObject;
using ink::Vec3;
using nlohmann::json;

// Each call makes a separate material, so callers create one and pass the same pointer to every
// object that should share it. The alpha in the color does not set the transparent flag;
// see-through materials must ask for it.
std::shared_ptr<ink::Material> MakeMaterial(Color c, bool transparent = false) {
    auto m = std::make_shared<ink::Material>();
    m->color = c;
    m->transparent = transparent;
    return m;
}

// The object is returned so that a caller can still turn it or hang children on it, as the coins
// and gates do. The scale is local and therefore passes on to such children.
GameObject* Box(const char* name, Vec3 pos, Vec3 scale, const std::shared_ptr<ink::Material>& m,
                const char* mesh = "box") {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<ink::MeshRenderer>();
    r->SetMesh(mesh);
    r->sharedMaterial = m;
    return g;
}

// The game's characters: a bone tree with "Bip001 Neck" and the child "body03"
// whose skinned renderer draws one primitive per bone.
json Bone(const char* name, Vec3 p, json children = json::array()) {
    // A braced list becomes a JSON object when every element is a pair starting with a string, and
    // an array otherwise, so the outer braces give an object and the three coordinates an array.
    // Leaf bones get an empty children array from the default argument.
    return {{"name", name}, {"position", {p.x, p.y, p.z}}, {"children", children}};
}
// The bone is referenced by name only, so the string must match a Bone in the skeleton that
// Character builds.
json Part(const char* bone, const char* mesh, Vec3 pos, Vec3 scale) {
    return {{"bone", bone}, {"mesh", mesh}, {"position", {pos.x, pos.y, pos.z}}, {"scale", {scale.x, scale.y, scale.z}}};
}
// Soldiers and enemies share one skeleton and differ in name, tag and weapon. A figure has six
// parts, or seven with the weapon.
json Character(const char* name, const char* tag, bool weapon) {
    json parts = json::array({Part("Bip001 Spine", "capsule", {0, 0.12f, 0}, {0.42f, 0.2f, 0.3f}),
                              Part("Bip001 Head", "sphere", {0, 0.12f, 0}, {0.34f, 0.34f, 0.34f}),
                              Part("Bip001 L UpperArm", "capsule", {0, -0.2f, 0}, {0.13f, 0.2f, 0.13f}),
                              Part("Bip001 R UpperArm", "capsule", {0, -0.2f, 0}, {0.13f, 0.2f, 0.13f}),
                              Part("Bip001 L Thigh", "capsule", {0, -0.28f, 0}, {0.15f, 0.26f, 0.15f}),
                              Part("Bip001 R Thigh", "capsule", {0, -0.28f, 0}, {0.15f, 0.26f, 0.15f})});
    // The weapon is a second part on the right upper arm, so it swings with that arm and needs no
    // bone of its own.
    if (weapon) parts.push_back(Part("Bip001 R UpperArm", "box", {0.05f, -0.45f, 0.2f}, {0.06f, 0.06f, 0.6f}));
    // Positions are offsets from the parent bone: the root at 0.62, spine 0.05, neck 0.36 and head
    // 0.06 put the head bone at height 1.09 before the figure is scaled. CollectLimbs searches
    // these names, so renaming a thigh or upper arm stops it from swinging.
    json skeleton = Bone(
        "Bip001", {0, 0.62f, 0},
        json::array({Bone("Bip001 Spine", {0, 0.05f, 0},
                          json::array({Bone("Bip001 Neck", {0, 0.36f, 0}, json::array({Bone("Bip001 Head", {0, 0.06f, 0})})),
                                       Bone("Bip001 L UpperArm", {-0.27f, 0.34f, 0}),
                                       Bone("Bip001 R UpperArm", {0.27f, 0.34f, 0})})),
                     Bone("Bip001 L Thigh", {-0.11f, -0.02f, 0}), Bone("Bip001 R Thigh", {0.11f, -0.02f, 0})}));
    // The body sits beside the skeleton as a direct child of the root. BuildSyntheticScene finds
    // it by this name and uses its SkinnedMeshRenderer without a null check, so the name and the
    // component type must stay in step with that lookup.
    json body = {{"name", "body03"},
                 {"components", json::array({{{"type", "SkinnedMeshRenderer"}, {"parts", parts}}})}};
    return {{"kind", "prefab"}, {"name", name}, {"tag", tag}, {"children", json::array({skeleton, body})}};
}

json Hud() {
    // Arguments are pairs of numbers in x, y order. A rectangle that spans its parent has
    // different anchors and a size of 0 along that axis: the top bar runs from {0, 1} to {1, 1}
    // with size {0, 190}, and the count labels fill their boxes with size {0, 0}.
    auto rect = [](json anchorMin, json anchorMax, json pivot, json size, json pos) {
        return json{{"type", "RectTransform"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"pivot", pivot},
                    {"sizeDelta", size}, {"anchoredPosition", pos}};
    };
    auto text = [](const char* s, int size, json color) {
        return json{{"type", "Text"}, {"text", s}, {"fontSize", size}, {"color", color}, {"outline", true}};
    };
    json top = {{"name", "top"},
                {"components", json::array({rect({0, 1}, {1, 1}, {0.5, 1}, {0, 190}, {0, 0}),
                                            {{"type", "Image"}, {"color", {0.05, 0.08, 0.15, 0.55}}}})},
                {"children",
                 json::array({{{"name", "imgSoldier"},
                               {"components", json::array({rect({0, 0.5}, {0, 0.5}, {0, 0.5}, {420, 120}, {40, 0}),
                                                           {{"type", "Image"}, {"color", {0.2, 0.45, 0.95, 0.9}}}})},
                               {"children", json::array({{{"name", "txtSoldierCount"},
                                                          {"components", json::array({rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}),
                                                                                      text("2000", 72, {1, 1, 1, 1})})}}})}},
                              {{"name", "imgEnemy"},
                               {"components", json::array({rect({1, 0.5}, {1, 0.5}, {1, 0.5}, {420, 120}, {-40, 0}),
                                                           {{"type", "Image"}, {"color", {0.9, 0.25, 0.2, 0.9}}}})},
                               {"children", json::array({{{"name", "txtEnemyCount"},
                                                          {"components", json::array({rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}),
                                                                                      text("70", 72, {1, 1, 1, 1})})}}})}}})}};
    // The bar is a filled image at 0.7, so the partly drawn image path is exercised as well as the
    // plain ones.
    json hp = {{"name", "imgKingHP"},
               {"components", json::array({rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {800, 60}, {0, 120}),
                                           {{"type", "Image"}, {"color", {0.35, 0.9, 0.35, 1}}, {"imageType", "filled"},
                                            {"fillAmount", 0.7}}})}};
    json gold = {{"name", "txtGold"},
                 {"components", json::array({rect({0.5, 1}, {0.5, 1}, {0.5, 1}, {600, 100}, {0, -220}),
                                             text("Gold 37", 64, {1, 0.85, 0.2, 1})})}};
    return {{"kind", "prefab"},
            {"name", "Hud"},
            {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}, {{"type", "CanvasScaler"}}})},
            {"children", json::array({top, hp, gold})}};
}

// Walks the whole subtree, going on below a matched bone too. All limbs of one figure get the same
// phase, which keeps its arms and legs in step with each other. The stored pointers are valid only
// while the figure exists.
void CollectLimbs(SyntheticScene& scene, ink::Transform& t, float phase, float amount) {
    const std::string& n = t.gameObject().name();
    bool thigh = n.find("Thigh") != std::string::npos, arm = n.find("UpperArm") != std::string::npos;
    if (thigh || arm) {
        // The spaces around the L are part of the test, as in "Bip001 L Thigh". A limb without
        // them counts as a right one.
        bool left = n.find(" L ") != std::string::npos;
        // Legs swing against each other, and each arm against the leg on its side.
        float sign = (left ? 1.0f : -1.0f) * (arm ? -1.0f : 1.0f);
        // With an amount of 35 the left thigh gets 35, the right thigh -35, the left upper arm -35
        // and the right upper arm 35.
        scene.limbs.push_back({&t, phase, amount * sign});
    }
    for (ink::Transform* c : t.children()) CollectLimbs(scene, *c, phase, amount);
}


}  // namespace

SyntheticScene BuildSyntheticScene(const SceneSize& size, const char* assets) {
    ink::Resources::SetRoot(assets);
    ink::RegisterRenderComponents();
    ink::RegisterUIComponents();
    SyntheticScene scene;

    // This is the only camera the builder makes, and BM_BuildQueue dereferences Camera::main(), so
    // one has to exist. Looking down at 55 degrees from height 13 at z -6, its axis meets the
    // ground near z 3.1, within the crowd.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 13, -6});
    cam->transform().SetEulerAngles({55, 0, 0});
    auto* c = cam->AddComponent<ink::Camera>();
    c->fieldOfView = 55;
    c->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
    scene.camera = cam;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({55, -30, 0});
    sun->AddComponent<ink::Light>();

    // The course.
    auto grass = MakeMaterial({0.45f, 0.72f, 0.38f, 1});
    auto road = MakeMaterial({0.85f, 0.8f, 0.68f, 1});
    auto wall = MakeMaterial({0.75f, 0.7f, 0.65f, 1});
    auto roof = MakeMaterial({0.75f, 0.3f, 0.25f, 1});
    Box("Ground", {0, 0, 20}, {3, 1, 8}, grass, "plane");
    // Raised by 0.01 because two planes at the same height would fight for the same depth values
    // and flicker.
    Box("Road", {0, 0.01f, 20}, {0.9f, 1, 8}, road, "plane");
    // Each side gets one wall and six houses at z 4, 11, 18, 25, 32 and 39. Heights are set to
    // half the box so that it stands on the ground: a house 2.4 high sits at 1.2, and its roof, 1
    // high, at 2.4 + 0.5 = 2.9.
    for (float side : {-1.0f, 1.0f}) {
        Box("Wall", {side * 6.2f, 0.5f, 20}, {0.4f, 1, 80}, wall);
        for (int i = 0; i < 6; ++i) {
            Box("House", {side * 9.5f, 1.2f, static_cast<float>(i) * 7 + 4}, {3, 2.4f, 3.5f}, wall);
            Box("Roof", {side * 9.5f, 2.9f, static_cast<float>(i) * 7 + 4}, {3.4f, 1, 3.9f}, roof);
        }
    }

    // Gates with their labels, and coins.
    auto gateBlue = MakeMaterial({0.2f, 0.5f, 1.0f, 0.45f}, true);
    auto gateRed = MakeMaterial({1.0f, 0.25f, 0.2f, 0.45f}, true);
    auto gold = MakeMaterial({1.0f, 0.8f, 0.15f, 1});
    const char* labels[] = {"x2", "+10", "-10"};
    for (int i = 0; i < 3; ++i) {
        // Gives x -3, 0 and 3; the third gate, labelled -10, is the red one.
        float x = -3.0f + 3.0f * static_cast<float>(i);
        GameObject* gate = Box("Gate", {x, 1, 9}, {2.2f, 2, 1}, i == 2 ? gateRed : gateBlue, "quad");
        GameObject* label = GameObject::Create("Label");
        label->transform().SetParent(&gate->transform(), false);
        // Shifted towards the camera, which stands at negative z, so the text lies in front of the
        // gate's quad instead of in its plane.
        label->transform().SetLocalPosition({0, 0, -0.05f});
        // Undoes the scale inherited from the gate, 2.2 by 2, so the letters are not stretched.
        // Change it together with the gate's size.
        label->transform().SetLocalScale({1 / 2.2f, 1 / 2.0f, 1});
        auto* t = label->AddComponent<ink::TextMesh>();
        t->SetText(labels[i]);
        t->characterSize = 0.9f;
        t->outline = true;
        // The cylinder is flattened along its own y axis; the turn of 90 degrees about x points
        // that axis along z, so the coin stands upright.
        Box("Coin", {x + 1.2f, 0.5f, 6}, {0.5f, 0.05f, 0.5f}, gold, "cylinder")->transform().SetEulerAngles({90, 0, 0});
    }

    // The army and the enemies.
    auto soldierPrefab = ink::Resources::PrefabFromJson(Character("SoldierItem", "Soldier", false), "synthetic soldier");
    auto enemyPrefab = ink::Resources::PrefabFromJson(Character("EnemyItem", "Enemy", true), "synthetic enemy");
    auto army = MakeMaterial({0.2f, 0.45f, 0.95f, 1});
    auto enemy = MakeMaterial({0.9f, 0.25f, 0.2f, 1});
    const int cols = 50;
    // Fills rows of 50 centred on x 0, from -5.39 to 5.39, with further rows behind one another in
    // z. Soldier 123 is in column 23 of row 2, at x -0.33 and z -0.9; 2,000 soldiers make 40 rows,
    // up to z 10.2.
    for (int i = 0; i < size.soldiers; ++i) {
        float x = (static_cast<float>(i % cols) - (cols - 1) * 0.5f) * 0.22f;
        float z = -1.5f + static_cast<float>(i / cols) * 0.3f;
        GameObject* s = ink::Instantiate(*soldierPrefab, {x, 0, z}, ink::math::Identity());
        s->transform().SetLocalScale(Vec3(0.85f));
        // The JSON parts name no material, so the color comes from here. One material serves the
        // whole army.
        s->transform().Find("body03")->gameObject().GetComponent<ink::SkinnedMeshRenderer>()->sharedMaterial = army;
        scene.soldiers.push_back(s);
        // The phase grows by 0.37 radians per soldier, so neighbours are out of step and the bones
        // differ from figure to figure.
        CollectLimbs(scene, s->transform(), static_cast<float>(i) * 0.37f, 35);
    }
    // Rows of 14 centred on x 0 and turned 180 degrees to face the army. The default 70 enemies
    // fill five rows from z 16 to 19.6.
    for (int i = 0; i < size.enemies; ++i) {
        float x = (static_cast<float>(i % 14) - 6.5f) * 0.8f;
        float z = 16.0f + static_cast<float>(i / 14) * 0.9f;
        GameObject* e = ink::Instantiate(*enemyPrefab, {x, 0, z}, ink::math::Euler(0, 180, 0));
        e->transform().SetLocalScale(Vec3(1.15f));
        e->transform().Find("body03")->gameObject().GetComponent<ink::SkinnedMeshRenderer>()->sharedMaterial = enemy;
        scene.enemies.push_back(e);
        CollectLimbs(scene, e->transform(), static_cast<float>(i) * 0.61f, 25);
    }

    // The drawing area's frame and a drawn stroke.
    auto frameMat = MakeMaterial({1, 1, 1, 0.9f}, true);
    auto trail = MakeMaterial({0.1f, 0.35f, 1.0f, 1}, true);
    const Vec3 corners[4] = {{-4.2f, 0.3f, 3}, {4.2f, 0.3f, 3}, {4.2f, 0.3f, 12.5f}, {-4.2f, 0.3f, 12.5f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* g = GameObject::Create("RangeLine");
        auto* l = g->AddComponent<ink::LineRenderer>();
        l->sharedMaterial = frameMat;
        l->startWidth = l->endWidth = 0.2f;
        // Four separate two-point lines make the closed frame; the modulo joins corner 3 back to
        // corner 0.
        l->SetPositions({corners[i], corners[(i + 1) % 4]});
    }
    GameObject* stroke = GameObject::Create("Line");
    auto* line = stroke->AddComponent<ink::LineRenderer>();
    line->sharedMaterial = trail;
    line->startWidth = 0.4f;
    line->endWidth = 0.3f;
    line->numCapVertices = 2;
    line->numCornerVertices = 2;
    std::vector<Vec3> pts;
    // The inclusive bound gives 161 points, so t reaches exactly 1 and the stroke runs from x -3.2
    // to 3.2. The sine makes about 1.4 waves on the way, all inside the frame.
    for (int i = 0; i <= 160; ++i) {
        float t = static_cast<float>(i) / 160.0f;
        pts.push_back({-3.2f + 6.4f * t, 0.25f, 5.0f + 4.0f * t + std::sin(t * 9.0f) * 1.2f});
    }
    line->SetPositions(pts);

    // Effects: smoke puffs over the crowd and sparks at the front line.
    json smoke = {{"type", "ParticleEffect"}, {"loop", true}, {"duration", 1.0}, {"rate", 12},
                  {"lifetime", {0.8, 1.4}}, {"speed", {0.3, 0.8}}, {"size", {0.4, 0.7}}, {"endSize", 2.2},
                  {"color", {0.95, 0.95, 0.95, 0.8}}, {"shape", "hemisphere"}, {"radius", 0.3}};
    // Particles live up to 0.6 s but the burst repeats every 0.5 s, so the end of one burst can
    // overlap the start of the next.
    json sparks = {{"type", "ParticleEffect"}, {"loop", true}, {"duration", 0.5},
                   {"bursts", json::array({{{"time", 0}, {"count", 25}}})}, {"lifetime", {0.3, 0.6}},
                   {"speed", {3, 6}}, {"size", {0.08, 0.15}}, {"endSize", 0.2}, {"gravity", 9},
                   {"color", {1, 0.8, 0.3, 1}}, {"blend", "additive"}, {"shape", "cone"}, {"angle", 40}};
    // Uses box meshes with spin, where the smoke and sparks set no mesh.
    json debris = {{"type", "ParticleEffect"}, {"loop", true}, {"duration", 1.2},
                   {"bursts", json::array({{{"time", 0}, {"count", 14}}})}, {"lifetime", {0.8, 1.2}},
                   {"speed", {2, 4}}, {"size", {0.12, 0.25}}, {"gravity", 12}, {"spin", {-360, 360}},
                   {"color", {0.55, 0.4, 0.25, 1}}, {"endColor", {0.55, 0.4, 0.25, 1}}, {"mesh", "box"},
                   {"shape", "cone"}, {"angle", 35}};
    // Wraps a single component in a template of its own, so effects go through the same JSON
    // loading and instantiation as the figures.
    auto fx = [](const char* name, const json& comp, Vec3 pos, Vec3 euler) {
        json p = {{"kind", "prefab"}, {"name", name}, {"components", json::array({comp})}};
        auto prefab = ink::Resources::PrefabFromJson(p, name);
        ink::Instantiate(*prefab, pos, ink::math::Euler(euler));
    };
    fx("SmokeClouds", smoke, {-2, 0.3f, 4}, {0, 0, 0});
    fx("SmokeClouds", smoke, {2.5f, 0.3f, 6}, {0, 0, 0});
    fx("Sparks", sparks, {0, 0.8f, 15.5f}, {-90, 0, 0});
    fx("Debris", debris, {-3, 0.3f, 14}, {-90, 0, 0});

    auto hud = ink::Resources::PrefabFromJson(Hud(), "synthetic HUD");
    ink::Instantiate(*hud);
    return scene;
}

// Angles are computed from t alone and do not accumulate, so calls may skip or repeat times. With
// no limbs it does nothing, which render_demo relies on when it shows loose scenes and templates.
void AnimateSyntheticScene(SyntheticScene& scene, float t) {
    // At 8 radians per second a swing takes about 0.79 s. For t 0.1, phase 0.37 and amount 35 the
    // angle is sin(1.17) * 35, about 32 degrees. The y and z angles are overwritten with 0,
    // whatever the template had there.
    for (const SyntheticScene::Limb& l : scene.limbs)
        l.bone->SetLocalEulerAngles({std::sin(t * 8.0f + l.phase) * l.amount, 0, 0});
}

void DefineContentLayers() {
    if (auto t = ink::Resources::Load<ink::TextAsset>("Settings/Physics")) {
        // Parsing without exceptions turns malformed text into a value that is not an object, so
        // the check below skips it. Missing settings or entries that are not integers are passed
        // over silently. An entry "Name": 8 defines layer 8 as Name.
        json j = json::parse(t->text, nullptr, false);
        if (j.is_object() && j.contains("layers") && j["layers"].is_object())
            for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it)
                if (it.value().is_number_integer()) ink::Layers::Define(it.value().get<int>(), it.key());
    }
}

SyntheticScene BuildContentScene(const SceneSize& size, const char* assets) {
    ink::Resources::SetRoot(assets);
    ink::RegisterRenderComponents();
    ink::RegisterUIComponents();
    SyntheticScene scene;
    DefineContentLayers();
    auto main = ink::Resources::Load<ink::SceneAsset>("Scenes/Main");
    auto level = ink::Resources::Load<ink::Prefab>("Prefab/Level1");
    auto env = ink::Resources::Load<ink::Prefab>("Prefab/Env");
    auto soldier = ink::Resources::Load<ink::Prefab>("Prefab/SoldierItem");
    auto enemy = ink::Resources::Load<ink::Prefab>("Prefab/EnemyItem");
    // Everything is loaded before anything is placed, so a missing asset leaves the world without
    // any of these objects and the caller sees a null camera.
    if (!main || !level || !env || !soldier || !enemy) return scene;
    for (const auto& o : main->objects) ink::InstantiateDesc(o, nullptr, "Scenes/Main");
    ink::GameObject* levelObject = ink::Instantiate(*level);
    ink::Instantiate(*env);
    // The camera comes from the scene's objects or the templates, so it can be looked up only
    // after they are placed. Without one the scene is returned early, with the level already in
    // the world but no figures.
    if (auto* c = ink::Camera::main()) scene.camera = &c->gameObject();
    if (!scene.camera) return scene;
    // The level's first camera point and its first drawing area.
    ink::Vec3 area(0, 2.2f, -20);
    // Only the position is taken from the level's marker; the camera keeps its own rotation. If a
    // marker is absent, the camera stays where it is, or the crowd uses the default area above.
    if (ink::Transform* p = levelObject->transform().Find("CameraPos1")) scene.camera->transform().SetPosition(p->position());
    if (ink::Transform* d = levelObject->transform().Find("DrawRange1")) area = d->position();
    const int cols = 50;
    for (int i = 0; i < size.soldiers; ++i) {
        float x = (static_cast<float>(i % cols) - (cols - 1) * 0.5f) * 0.16f;
        // The crowd starts 4 behind the area's z and grows forward by 0.22 a row, while the
        // enemies start 7 ahead of it. 2,000 soldiers end at 4.58 ahead; beyond 2,500 the rows
        // would reach the enemies.
        float z = area.z - 4.0f + static_cast<float>(i / cols) * 0.22f;
        ink::GameObject* s = ink::Instantiate(*soldier, {x, area.y - 0.2f, z}, ink::math::Identity());
        s->transform().SetLocalScale(Vec3(0.85f));
        scene.soldiers.push_back(s);
        CollectLimbs(scene, s->transform(), static_cast<float>(i) * 0.37f, 35);
    }
    for (int i = 0; i < size.enemies; ++i) {
        float x = (static_cast<float>(i % 14) - 6.5f) * 0.55f;
        float z = area.z + 7.0f + static_cast<float>(i / 14) * 0.7f;
        // Unlike in the synthetic scene, the figures keep their templates' materials, and the
        // enemies their templates' scale.
        ink::GameObject* e = ink::Instantiate(*enemy, {x, area.y - 0.2f, z}, ink::math::Euler(0, 180, 0));
        scene.enemies.push_back(e);
        CollectLimbs(scene, e->transform(), static_cast<float>(i) * 0.61f, 25);
    }
    if (size.hud) {
        auto hud = ink::Resources::PrefabFromJson(Hud(), "synthetic HUD");
        ink::Instantiate(*hud);
    }
    return scene;
}

}  // namespace inkbench
