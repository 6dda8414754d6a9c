// Start points, coins, gates and markers as the game places them; the effects as
// the effect player plays them; the materials the game loads by path.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "src/game/gates/PointLayout.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

using ink::GameObject;
using ink::Vec3;

// Puts the pickup prefabs at the heights and rotations used in play and compares their world
// bounds, layers and labels with a drawing surface at y = 2.2. Effects are tested over time by
// running engine frames and counting live particles, and materials by loading them by path. Two of
// the tests also walk the asset folders, so newly added prefabs and materials are covered without
// being listed here. Findings collect in a Problems object that each test asserts on at its end.
constexpr float kSurface = 2.2f;  // the drawing surface: the area object's height and its collider's top
// Lies 0.03 below the surface, so a part of a pickup may dip that far before it counts as sunk.
constexpr float kPaperTop = 2.17f;

struct Pickup {
    const char* path;
    const char* tag;
    const char* label;  // the gate's text, or nullptr
    float lift;         // the game's height offset over GetRandomPos
    Vec3 rotation;      // the game's placement rotation
};
// Coins are turned the opposite way about x from gates. The label check depends on the gates' +90,
// so the prefab and this rotation have to change together.
const Pickup kPickups[] = {
    {"Prefab/Coin", "Coin", nullptr, gates::kCoinLift, {-90, 0, 0}},
    {"Prefab/X2", "Multiplication", "x2", gates::kGateLift, {90, 0, 0}},
    {"Prefab/÷2", "Halve", "÷2", gates::kGateLift, {90, 0, 0}},
    {"Prefab/+5", "Plus5", "+5", gates::kGateLift, {90, 0, 0}},
    {"Prefab/+10", "Plus10", "+10", gates::kGateLift, {90, 0, 0}},
    {"Prefab/-10", "Subtract10", "-10", gates::kGateLift, {90, 0, 0}},
};

class Pickups : public ContentTest {
protected:
    GameObject* Place(const char* path, float lift, const Vec3& euler, Problems& problems) {
        auto t = Template(path, problems);
        if (!t) return nullptr;
        // Has to exist before Instantiate, so that errors logged while the object is being created
        // are caught and turned into problems.
        ink::LogCapture log;
        // Where the game puts it: GetRandomPos (0.2 over the area object) plus the lift.
        GameObject* go = ink::Instantiate(*t, {0, kSurface + gates::kSurfaceLift + lift, 0}, ink::math::Euler(euler));
        // Errors are recorded but the object is still returned, so the caller's other checks run
        // as well.
        for (const auto& l : log.lines())
            if (l.level == ink::LogLevel::Error) problems.Add(std::string(path) + ": " + l.text);
        return go;
    }
};

TEST_F(Pickups, GatesAndCoinsMeetAStandingSoldierAndShowTheirLabel) {
    Problems problems;
    for (const Pickup& p : kPickups) {
        const std::string path = p.path;
        GameObject* go = Place(p.path, p.lift, p.rotation, problems);
        if (!go) continue;
        problems.Check(go->CompareTag(p.tag), path + ": tagged \"" + go->tag() + "\", not \"" + p.tag + "\"");
        auto* col = go->GetComponent<ink::Collider>();
        if (problems.Check(col && col->isTrigger(), path + ": needs a trigger collider on its root")) {
            // The trigger must span the whole band from 2.3 to 2.8: its bottom at or below the
            // first and its top at or above the second. A trigger floating at head height or lying
            // flat on the paper fails.
            ink::Bounds b = col->bounds();
            // A soldier stands on the surface, its body about 1.1 tall.
            problems.Check(b.min().y <= kSurface + 0.1f && b.max().y >= kSurface + 0.6f,
                           path + ": its trigger does not reach a soldier standing on the surface");
        }
        problems.Check(!ink::Physics::GetIgnoreLayerCollision(go->layer(), ink::Layers::NameToLayer("Soldier")),
                       path + ": its layer never meets soldiers");
        std::vector<ink::MeshRenderer*> meshes;
        go->GetComponentsInChildren(meshes);
        for (auto* m : meshes)
            problems.Check(m->bounds().min().y >= kPaperTop, path + ": part \"" + m->gameObject().name() + "\" sinks under the paper");
        // Coins stop here. The comparisons below need a real string, which a null label does not
        // give.
        if (!p.label) continue;
        auto* text = go->GetComponentInChildren<ink::TextMesh>();
        if (!problems.Check(text != nullptr, path + ": no label")) continue;
        problems.Check(text->text() == p.label, path + ": label reads \"" + text->text() + "\", not \"" + p.label + "\"");
        // Placed as the game places it, the label lies face up and reads up the
        // course (+z), the way the camera behind the army looks.
        ink::Quat r = text->transform().rotation();
        // In the label's own space its readable side faces -z and its text runs up +y. The gate's
        // +90 about x turns (0, 0, -1) into (0, 1, 0) and (0, 1, 0) into (0, 0, 1), so an
        // otherwise unrotated label passes.
        Vec3 face = r * Vec3(0, 0, -1), up = r * Vec3(0, 1, 0);
        // A limit of 0.9 on a unit vector's component allows about 25 degrees of tilt.
        problems.Check(face.y > 0.9f && up.z > 0.9f, path + ": label is not face up reading along +z");
        problems.Check(text->characterSize >= 0.5f, path + ": label smaller than 0.5 units is hard to read from the camera");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(Pickups, StartPointsMarkersAndFrameLinesAreWhatTheDrawingUses) {
    Problems problems;
    // Start points sit at 2.2 + 0.2 - 0.1 = 2.3, above the surface, so the collider's top has to
    // lie about 0.1 below the object's origin to end up flush.
    GameObject* point = Place("Prefab/DrawPoint", gates::kStartPointLift, {90, 0, 0}, problems);
    if (point) {
        auto* col = point->GetComponent<ink::Collider>();
        problems.Check(point->layer() == ink::Layers::NameToLayer("Point"), "Prefab/DrawPoint: not on layer Point");
        // The stroke starts where the ray meets the point: on the surface.
        if (problems.Check(col != nullptr, "Prefab/DrawPoint: no collider"))
            problems.Check(std::fabs(col->bounds().max().y - kSurface) < 0.05f,
                           "Prefab/DrawPoint: collider top is not flush with the drawing surface");
    }
    GameObject* marker = Spawn("Prefab/LinePoint", problems);
    if (marker) {
        auto* col = marker->GetComponent<ink::Collider>();
        problems.Check(col && col->isTrigger(), "Prefab/LinePoint: needs a trigger collider");
        problems.Check(!ink::Physics::GetIgnoreLayerCollision(marker->layer(), ink::Layers::NameToLayer("Enemy")),
                       "Prefab/LinePoint: enemies never meet its layer");
    }
    GameObject* frame = Spawn("Prefab/RangeLine", problems);
    if (frame) {
        auto* line = frame->GetComponent<ink::LineRenderer>();
        problems.Check(line && line->sharedMaterial && line->endWidth > 0,
                       "Prefab/RangeLine: needs a line renderer with a material and an end width");
    }
    // Nothing but start points may be on the "Point" layer: the stroke's ray takes
    // any hit there for a start point.
    const int pointLayer = ink::Layers::NameToLayer("Point");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(INK_TEST_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a malformed file yields a discarded value. That is not an
        // object, so the next line skips the file instead of the test aborting.
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || j.value("kind", "") != "prefab") continue;
        // Turns a file path into a load path: Prefab/Coin.json under the asset root becomes
        // Prefab/Coin.
        std::string rel = std::filesystem::relative(entry.path(), INK_TEST_ASSETS).replace_extension().string();
        if (rel == "Prefab/DrawPoint") continue;
        auto t = Template(rel, problems);
        if (!t) continue;
        // Children are visited too, since a single nested part on this layer would be enough to
        // catch the ray.
        ForEachDesc(t->root, [&](const ink::ObjectDesc& d) {
            problems.Check(d.layer != pointLayer, rel + ": \"" + d.name + "\" is on layer Point");
        });
    }
    EXPECT_NO_PROBLEMS(problems);
}

struct Effect {
    const char* name;
    float shortest, longest;  // the lifetimes the game plays it for
};
// Only SmokeClouds is played for differing times. It must be visible early enough for the short
// use and finished in time for the long one.
const Effect kEffects[] = {
    {"SmokeClouds", 0.2f, 1.0f}, {"Fx_Exploresion", 1.0f, 1.0f}, {"CartoonyBodySlam(Clone)", 0.6f, 0.6f},
    {"Blood-Red", 10.0f, 10.0f}, {"Blood-blud", 10.0f, 10.0f},   {"Fx_GiftBox", 1.0f, 1.0f},
};

// Sums over all the emitters under the object, so an effect counts as over only when its last
// emitter is empty.
int LiveParticles(GameObject& go) {
    std::vector<ink::ParticleEffect*> fx;
    go.GetComponentsInChildren(fx);
    int n = 0;
    for (auto* f : fx) n += static_cast<int>(f->particleCount());
    return n;
}

TEST_F(Pickups, EffectsPlayWhenActivatedAndAreOverWithinTheirLifetime) {
    Problems problems;
    for (const Effect& e : kEffects) {
        const std::string path = std::string("Prefab/") + e.name;
        GameObject* go = Spawn(path, problems);
        if (!go) continue;
        problems.Check(go->name() == e.name, path + ": the template is named \"" + go->name() + "\"");
        // Advances in fixed frames of 1/60 second and rounds up to a whole frame; runFor(1.0f /
        // 60) runs exactly one.
        auto runFor = [&](float seconds) {
            for (float t = 0; t < seconds; t += 1.0f / 60) engine().RunFrame(1.0f / 60);
        };
        // SmokeClouds is looked at after 0.1 seconds. The cap of 1 means the 10 second effects are
        // looked at after 0.5 seconds, not 5.
        runFor(std::min(e.shortest, 1.0f) / 2);
        problems.Check(LiveParticles(*go) > 0, path + ": shows nothing halfway through its shortest use");
        // The game deactivates it at the end of its lifetime; a puff still going at
        // the longest use (plus a little) would be cut off.
        runFor(std::min(e.longest, 1.0f) + 0.1f);
        // The time adds to the first run: SmokeClouds has had 0.1 + 1.1 = 1.2 seconds by now.
        // Because of the cap the 10 second effects must be empty after about 1.6 seconds.
        problems.Check(LiveParticles(*go) == 0, path + ": still has particles after its lifetime");
        // The pool reuses it: activated again, it plays again.
        go->SetActive(false);
        go->SetActive(true);
        runFor(1.0f / 60);
        // The count was required to be zero before the switch, so particles seen here come from
        // the new activation. Only one frame has run, so the effect must emit at once.
        problems.Check(LiveParticles(*go) > 0, path + ": does not play again when reactivated");
        // Removed at once so that it does not keep running during the frames simulated for the
        // next effect.
        ink::DestroyImmediate(go);
    }
    EXPECT_NO_PROBLEMS(problems);
}

// Straight-line distance in RGB, ignoring alpha. Pure red against pure blue gives the square root
// of 2, about 1.41.
float ColourDistance(const ink::Color& a, const ink::Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST_F(Pickups, MaterialsTheGameLoadsExistWithTheirTextures) {
    Problems problems;
    for (const char* path : {"Materials/Trail", "Materials/mtrRangeLinem", "Materials/u_b_Line", "Materials/Line",
                             "Materials/Army", "Materials/Enemy", "Materials/mtrDead"})
        problems.Check(ink::Resources::Load<ink::Material>(path) != nullptr, std::string(path) + ": no material");
    if (auto line = ink::Resources::Load<ink::Material>("Materials/Line")) {
        problems.Check(!line->texture.empty(), "Materials/Line: needs a main texture for its tiling to show");
        problems.Check(std::fabs(line->tiling.x - 6.66f) < 1e-3f && std::fabs(line->tiling.y - 23.3f) < 1e-3f,
                       "Materials/Line: starts with a tiling other than the game's (6.66, 23.3)");
    }
    // Every entry in the folder must load as a material, so a file of another kind placed there is
    // reported. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(INK_TEST_ASSETS) / "Materials")) {
        std::string rel = "Materials/" + entry.path().stem().string();
        auto m = ink::Resources::Load<ink::Material>(rel);
        if (!problems.Check(m != nullptr, rel + ": not a material")) continue;
        // An empty texture is allowed and means the material has none to load.
        if (!m->texture.empty())
            problems.Check(ink::Resources::Load<ink::Sprite>(m->texture) != nullptr,
                           rel + ": texture \"" + m->texture + "\" does not load");
    }
    // The two sides and the fallen must be told apart at a glance.
    auto army = ink::Resources::Load<ink::Material>("Materials/Army");
    auto enemy = ink::Resources::Load<ink::Material>("Materials/Enemy");
    auto dead = ink::Resources::Load<ink::Material>("Materials/mtrDead");
    // A missing material was already reported by the list above, so the comparison is simply
    // skipped.
    if (army && enemy && dead) {
        // The living sides must differ by more than 0.8, while the dead colour needs only 0.4 from
        // each and may therefore lie between them.
        problems.Check(ColourDistance(army->color, enemy->color) > 0.8f, "Materials/Army and Materials/Enemy look alike");
        problems.Check(ColourDistance(dead->color, enemy->color) > 0.4f && ColourDistance(dead->color, army->color) > 0.4f,
                       "Materials/mtrDead looks like a living side");
    }
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
