// The three level layouts: the named points the level flow, the camera, the
// drawing area, the enemies, the king, the door and the boss look up, and the
// geometry the game relies on (area sizes, the final stretch, the first-play
// layout, what the camera points see, room for the random gate layouts).
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "src/game/gates/PointLayout.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

using ink::Bounds;
using ink::GameObject;
using ink::Vec3;

// Checks the three level prefabs in two ways: the first test reads their templates without
// creating anything, the others spawn the levels and measure world positions and bounds. Each test
// gathers its findings in a Problems object and asserts once at the end, so one run reports the
// faults of several layouts together. The spawned tests use the results of their name lookups
// directly, which makes the names required by the first test a precondition for them. The course
// runs along +z, so "behind" means a smaller z and "ahead" a larger one. Stretch alters the
// spawned level, so anything needed from the unstretched area must be read before it is called.
struct Layout {
    int number;
    int phases;  // layouts 1 and 2 have two phases, layout 3 three
};
// The number picks the prefab and the phase count bounds the name suffixes: {3, 3} stands for
// Prefab/Level3 with DrawRange1 to DrawRange3. Layout 1 has to stay first, because the shared-end
// test takes its reference positions from it.
const Layout kLayouts[] = {{1, 2}, {2, 2}, {3, 3}};

std::string LayoutPath(int n) { return "Prefab/Level" + std::to_string(n); }
std::string Name(const char* base, int n) { return base + std::to_string(n); }

// The tolerance is inclusive. A NaN on either side compares false, so it fails the check instead
// of slipping through.
bool Near(float a, float b, float eps = 0.01f) { return std::fabs(a - b) <= eps; }
// Two decimals are for reading only: values that differ by less than 0.01 can print the same and
// still fail a tighter comparison.
std::string Fmt(const Vec3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

// Callers dereference the result at once, so they pass only objects that are required to carry a
// collider.
ink::Collider* FirstCollider(GameObject& go) { return go.GetComponent<ink::Collider>(); }

using gates::AreaOf;

class LevelLayouts : public ContentTest {
protected:
    GameObject* SpawnLayout(int n, Problems& problems) { return Spawn(LayoutPath(n), problems); }

    // The last drawing area after the final stretch: parented under
    // "DrawRangeParent" keeping its placement, the parent scaled by (1, 1, 2).
    static GameObject* Stretch(GameObject& level, int phases) {
        // The phase count doubles as the suffix of the last area, so layout 3 stretches
        // DrawRange3. The search is recursive because the area may sit at any depth.
        GameObject* range = FindObjectRecursive(level, Name("DrawRange", phases));
        ink::Transform* parent = level.transform().Find("DrawRangeParent");
        // Reparenting has to come before scaling. With the world placement kept, attaching to a
        // parent already scaled would cancel the scale out and leave the area at its old size.
        range->transform().SetParent(parent, true);
        // The scale works about the parent's origin, so the near edge stays put only if
        // DrawRangeParent sits at that edge. With the parent at z = 10, an area from 10 to 19.5
        // becomes 10 to 29.
        parent->SetLocalScale({1, 1, 2});
        return range;
    }
};

TEST_F(LevelLayouts, EveryLayoutHasTheNamedObjectsOfItsPhases) {
    Problems problems;
    const int drawRangeLayer = ink::Layers::NameToLayer("DrawRange");
    for (const Layout& l : kLayouts) {
        const std::string path = LayoutPath(l.number);
        auto t = Template(path, problems);
        if (!t) continue;
        const ink::ObjectDesc& root = t->root;
        // Returns the outcome of the check, so a caller can record a missing object and skip the
        // tests that would dereference it.
        auto need = [&](const ink::ObjectDesc* d, const std::string& what) {
            return problems.Check(d != nullptr, path + ": no " + what);
        };
        // Components are matched by their written type name, so another collider type would count
        // as none until it is added here.
        auto hasCollider = [](const ink::ObjectDesc& d) {
            return Component(d, "BoxCollider") || Component(d, "SphereCollider") || Component(d, "CapsuleCollider");
        };

        const ink::ObjectDesc* king = Child(root, "we/King");
        if (need(king, "child \"we/King\"")) {
            problems.Check(king->tag == "King", path + ": we/King is tagged \"" + king->tag + "\", not \"King\"");
            problems.Check(Component(*king, "Rigidbody") && hasCollider(*king),
                           path + ": we/King needs a rigid body and a collider for enemies to reach it");
            problems.Check(Component(*king, "Animator") != nullptr, path + ": we/King has no Animator");
        }
        // Phases count from 1, in step with the numbers at the end of the object names.
        for (int p = 1; p <= l.phases; ++p) {
            need(Child(root, Name("KingPos", p)), "direct child \"" + Name("KingPos", p) + "\"");
            need(Child(root, Name("CameraPos", p)), "direct child \"" + Name("CameraPos", p) + "\"");
            // Only the drawing area may be nested. The other points must be direct children
            // because they are looked up by plain name from the level root.
            const ink::ObjectDesc* range = FindRecursive(root, Name("DrawRange", p));
            if (need(range, "descendant \"" + Name("DrawRange", p) + "\"")) {
                problems.Check(range->layer == drawRangeLayer, path + ": " + range->name + " is not on layer DrawRange");
                problems.Check(hasCollider(*range), path + ": " + range->name + " has no collider");
            }
            const ink::ObjectDesc* birth = Child(root, Name("EnemyBirthRange", p));
            if (need(birth, "direct child \"" + Name("EnemyBirthRange", p) + "\""))
                problems.Check(Component(*birth, "MeshRenderer") != nullptr,
                               path + ": " + birth->name + " has no MeshRenderer (its bounds are the spawn area)");
        }
        need(Child(root, "CameraMovePos"), "direct child \"CameraMovePos\"");
        need(Child(root, "DrawRangeParent"), "direct child \"DrawRangeParent\"");
        need(Child(root, "BossPos"), "direct child \"BossPos\"");
        const ink::ObjectDesc* door = Child(root, "Door");
        if (need(door, "direct child \"Door\"")) {
            problems.Check(door->tag == "Door", path + ": Door is tagged \"" + door->tag + "\"");
            problems.Check(Component(*door, "Rigidbody") && hasCollider(*door),
                           path + ": Door needs a rigid body (soldiers drop targets without one) and a collider");
        }
        const ink::ObjectDesc* pieces = Child(root, "Door_root");
        if (need(pieces, "direct child \"Door_root\" beside the door")) {
            problems.Check(!pieces->active, path + ": Door_root must start inactive");
            // Without this check an empty Door_root would pass, since the loop over its pieces
            // would have nothing to test.
            problems.Check(!pieces->children.empty(), path + ": Door_root has no pieces");
            for (const auto& piece : pieces->children)
                problems.Check(Component(piece, "Rigidbody") && hasCollider(piece),
                               path + ": door piece \"" + piece.name + "\" needs a rigid body and a collider");
        }
        int walls = 0, phaseVolumes = 0;
        ForEachDesc(root, [&](const ink::ObjectDesc& d) {
            // The condition adds 0 or 1. A wall without a collider is not counted, as it could not
            // hold anything in.
            walls += d.tag == "Wall" && hasCollider(d);
            if (d.tag == "Phase") {
                ++phaseVolumes;
                // A volume with no isTrigger field is treated as solid and reported. It still
                // counts towards the number of volumes, so a bad collider is not also reported as
                // a missing volume.
                const auto* box = Component(d, "BoxCollider");
                problems.Check(box && box->fields.value("isTrigger", false),
                               path + ": phase volume \"" + d.name + "\" needs a trigger collider");
            }
        });
        // This only counts walls; whether they stand on both sides of the boss is measured on the
        // spawned level in the next test.
        problems.Check(walls >= 2, path + ": needs walls tagged \"Wall\" on both sides of the boss arena");
        // The first phase needs no volume, so layouts 1 and 2 need at least one and layout 3 at
        // least two.
        problems.Check(phaseVolumes >= l.phases - 1, path + ": needs a \"Phase\" volume before every later phase");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, TheCourseRunsForwardWithAreasOfTheFrameSize) {
    Problems problems;
    for (const Layout& l : kLayouts) {
        const std::string path = LayoutPath(l.number);
        GameObject* level = SpawnLayout(l.number, problems);
        if (!level) continue;
        auto at = [&](const std::string& name) { return level->transform().Find(name)->position(); };
        // Starts far behind any level so that the first area passes the overlap check. Afterwards
        // it holds the far edge of the latest birth range, which chains the phases: area 1, birth
        // range 1, area 2 and so on.
        float previousEnd = -1e9f;
        for (int p = 1; p <= l.phases; ++p) {
            GameObject* range = FindObjectRecursive(*level, Name("DrawRange", p));
            Bounds b = FirstCollider(*range)->bounds();
            Vec3 pos = range->transform().position();
            const std::string what = path + ": " + range->name();
            // 8.3 x 9.5: the four frame lines built from the area meet at its corners.
            problems.Check(Near(b.size().x, 8.3f) && Near(b.size().z, 9.5f),
                           what + " collider footprint is " + Fmt(b.size()) + ", not 8.3 x 9.5");
            problems.Check(Near(b.center.x, pos.x) && Near(b.center.z, pos.z),
                           what + " collider is not centred on its object (the usable rectangle is)");
            // The top of the collider is the height that both the king point and the enemies'
            // spawn height are compared with.
            float surface = b.max().y;
            Vec3 king = at(Name("KingPos", p)), camera = at(Name("CameraPos", p));
            problems.Check(king.z < b.min().z && camera.z < b.min().z,
                           what + ": king and camera points must lie behind the area");
            problems.Check(Near(king.y, surface, 0.05f), what + ": KingPos" + std::to_string(p) + " is off the surface");
            problems.Check(b.min().z > previousEnd, what + " overlaps the previous phase's birth range");

            GameObject* birth = &level->transform().Find(Name("EnemyBirthRange", p))->gameObject();
            Bounds rb = birth->GetComponent<ink::MeshRenderer>()->bounds();
            // The spawn height comes from the object's position, not from its renderer's bounds.
            // With a surface at 2.2 the object must sit at 2.0, give or take 0.05.
            Vec3 bp = birth->transform().position();
            problems.Check(rb.size().x >= 3 && rb.size().z >= 3, path + ": " + birth->name() + " spawn area is too small");
            problems.Check(rb.min().z > b.max().z, path + ": " + birth->name() + " must lie ahead of " + range->name());
            // Enemies appear 0.2 above the birth range object: on the surface.
            problems.Check(Near(bp.y + 0.2f, surface, 0.05f), path + ": " + birth->name() + " puts enemies off the surface");
            // Updated last, because the overlap check above must still see the end of the previous
            // phase.
            previousEnd = rb.max().z;
        }
        Vec3 boss = at("BossPos"), door = at("Door");
        problems.Check(boss.z > previousEnd && door.z > boss.z, path + ": the boss and then the door must follow the last wave");
        bool left = false, right = false;
        std::vector<GameObject*> all;
        // A std::function, captured by reference, lets the lambda call itself. It visits the level
        // root as well as all its descendants.
        std::function<void(GameObject&)> collect = [&](GameObject& g) {
            all.push_back(&g);
            for (auto* c : g.transform().children()) collect(c->gameObject());
        };
        collect(*level);
        for (GameObject* g : all) {
            if (!g->CompareTag("Wall")) continue;
            Bounds wb = FirstCollider(*g)->bounds();
            // Only walls whose z span includes the boss count. A wall from z = 0 to 40 does
            // nothing for a boss at 50.
            if (wb.min().z > boss.z || wb.max().z < boss.z) continue;
            // The whole wall must lie to one side. One that crosses the boss's x counts for
            // neither side, so a wall in front of or through the boss cannot satisfy the check.
            left = left || wb.max().x < boss.x;
            right = right || wb.min().x > boss.x;
        }
        problems.Check(left && right, path + ": the boss arena needs a wall on each side at the boss");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, LayoutsShareTheirEndSoTheEnvironmentAndCameraMoveFitEach) {
    // The door-explosion camera point is read from the first layout loaded and the
    // houses belong to the shared environment: every layout must end alike.
    Problems problems;
    // Filled in by the layout 1 pass and compared with in the later passes, which is why that
    // layout must be visited first.
    Vec3 move0{}, door0{};
    for (const Layout& l : kLayouts) {
        GameObject* level = SpawnLayout(l.number, problems);
        if (!level) continue;
        Vec3 move = level->transform().Find("CameraMovePos")->position();
        Vec3 door = level->transform().Find("Door")->position();
        if (l.number == 1) {
            move0 = move;
            door0 = door;
            continue;
        }
        // This compares the straight-line distance, not each axis. The limit of 0.001 is finer
        // than the printed decimals, so a tiny mismatch may show two equal positions in the
        // message.
        problems.Check(glm::length(move - move0) < 1e-3f,
                       LayoutPath(l.number) + ": CameraMovePos " + Fmt(move) + " differs from layout 1's " + Fmt(move0));
        problems.Check(glm::length(door - door0) < 1e-3f, LayoutPath(l.number) + ": Door differs from layout 1's");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, TheFinalStretchDoublesTheLastAreaForward) {
    Problems problems;
    for (const Layout& l : kLayouts) {
        const std::string path = LayoutPath(l.number);
        GameObject* level = SpawnLayout(l.number, problems);
        if (!level) continue;
        GameObject* range = FindObjectRecursive(*level, Name("DrawRange", l.phases));
        // A copy taken before Stretch moves and scales the same collider; read afterwards, it
        // would compare the stretched area with itself.
        Bounds before = FirstCollider(*range)->bounds();
        Stretch(*level, l.phases);
        Bounds after = FirstCollider(*range)->bounds();
        // Pins down where DrawRangeParent stands as well as the scale: a parent placed at the
        // middle of the area would double the depth too, but push the near edge backwards. The x
        // edges must not move at all.
        problems.Check(Near(after.min().z, before.min().z) && Near(after.size().z, 2 * before.size().z) &&
                           Near(after.min().x, before.min().x) && Near(after.max().x, before.max().x),
                       path + ": stretching DrawRangeParent by (1, 1, 2) turns " + range->name() + " from " +
                           Fmt(before.min()) + ".." + Fmt(before.max()) + " into " + Fmt(after.min()) + ".." +
                           Fmt(after.max()) + "; it must keep its near edge and double forward");
        Vec3 boss = level->transform().Find("BossPos")->position();
        // Leaves more than 2 units between the far edge of the doubled area and the boss point.
        problems.Check(after.max().z < boss.z - 2, path + ": the stretched area runs into the boss");
        // What the area draws stretches with it and stays on its footprint.
        std::vector<ink::MeshRenderer*> drawn;
        range->GetComponentsInChildren(drawn);
        for (auto* r : drawn) {
            Bounds rb = r->bounds();
            // A 9.5 deep area becomes 19 deep, so a renderer that stayed at 9.5 fails the 18.7
            // minimum. This holds for each renderer found under the area, so a small decoration
            // parented there would be reported too.
            problems.Check(rb.size().x <= after.size().x + 0.3f && rb.size().z >= after.size().z - 0.3f,
                           path + ": \"" + r->gameObject().name() + "\" of " + range->name() + " does not stretch with the area");
        }
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, TheFirstPlayPointsLieInLayoutOnesFirstArea) {
    Problems problems;
    GameObject* level = SpawnLayout(1, problems);
    ASSERT_NE(level, nullptr) << problems.Report();
    GameObject* range = FindObjectRecursive(*level, "DrawRange1");
    gates::DrawArea a = AreaOf(*range);
    float surface = FirstCollider(*range)->bounds().max().y;
    // Tests x and z only, edges included; the height has its own check in each loop below.
    auto inside = [&](const Vec3& p) {
        return p.x >= a.startPoint.x && p.x <= a.startPoint.x + a.width && p.z >= a.startPoint.z &&
               p.z <= a.startPoint.z + a.depth;
    };
    for (const Vec3& p : gates::kFirstPlayStartPoints) {
        problems.Check(inside(p), "Prefab/Level1: first-play start point " + Fmt(p) + " is outside DrawRange1's rectangle");
        // The fixed points carry absolute heights, so moving the surface breaks them: a start
        // point at 2.3 needs a surface at 2.2, within 0.02.
        problems.Check(Near(p.y, surface + 0.1f, 0.02f), "Prefab/Level1: DrawRange1's surface is not 0.1 under " + Fmt(p));
    }
    for (const Vec3& p : gates::kFirstPlayCoins) {
        problems.Check(inside(p), "Prefab/Level1: first-play coin " + Fmt(p) + " is outside DrawRange1's rectangle");
        // Both limits are exclusive: over a surface at 2.2 a coin must be above 2.2 and below 2.8.
        problems.Check(p.y > surface && p.y < surface + 0.6f, "Prefab/Level1: first-play coin " + Fmt(p) + " floats off the surface");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, CameraPointsSeeTheWholeFrameOnAPortraitScreen) {
    // The scene camera keeps its rotation and field of view and only moves between
    // the points; seen at 9:16.
    SceneCamera scene = FindSceneCamera();
    ASSERT_TRUE(scene.found) << "Scenes/Main: no camera tagged MainCamera";
    Problems problems;
    // One camera serves all the layouts. Its starting position does not matter, because it is
    // placed at a named point before each group of visibility checks.
    ink::Camera* cam = MakeSceneCamera(scene, {0, 0, 0});
    GameObject* camGo = &cam->gameObject();
    auto visible = [&](const Vec3& world, const std::string& what) {
        Vec3 s = cam->WorldToScreenPoint(world);
        // Screen positions are in pixels on a 540 by 960 screen, edges included. The z test is
        // needed because a point behind the camera can still project inside that rectangle.
        return problems.Check(s.z > 0 && s.x >= 0 && s.x <= 540 && s.y >= 0 && s.y <= 960,
                              what + " " + Fmt(world) + " is off screen at " + Fmt(s));
    };
    // The frame lines as the drawing area draws them from its start point S.
    auto frameCorners = [](const gates::DrawArea& a, float extraDepth) {
        Vec3 s = a.startPoint;
        float y = 2.2f;
        // The frame reaches 1 unit beyond the usable rectangle on each side, so a width of 6.3
        // gives a frame 8.3 wide. In z it runs from 1.23 before S to 8.37 after it, 9.6 in all.
        return std::vector<Vec3>{{s.x - 1, y, s.z - 1.23f}, {s.x + a.width + 1, y, s.z - 1.23f},
                                 {s.x - 1, y, s.z + 8.37f + extraDepth}, {s.x + a.width + 1, y, s.z + 8.37f + extraDepth}};
    };
    for (const Layout& l : kLayouts) {
        const std::string path = LayoutPath(l.number);
        GameObject* level = SpawnLayout(l.number, problems);
        if (!level) continue;
        // Changes the position only, so the scene's rotation and field of view carry over to every
        // point.
        auto place = [&](const std::string& name) { camGo->transform().SetPosition(level->transform().Find(name)->position()); };
        for (int p = 1; p <= l.phases; ++p) {
            place(Name("CameraPos", p));
            GameObject* range = FindObjectRecursive(*level, Name("DrawRange", p));
            for (const Vec3& c : frameCorners(AreaOf(*range), 0))
                visible(c, path + " from CameraPos" + std::to_string(p) + ": frame corner");
            visible(level->transform().Find(Name("KingPos", p))->position(), path + " from CameraPos" + std::to_string(p) + ": king");
        }
        // In the final stretch the camera stays at the last point: the doubled frame
        // and the boss's feet must be in view.
        place(Name("CameraPos", l.phases));
        // The area itself is not stretched in this test. Adding one more frame depth of 9.6 moves
        // the far corners to where the doubled frame ends, 19.2 from the near line.
        for (const Vec3& c : frameCorners(AreaOf(*FindObjectRecursive(*level, Name("DrawRange", l.phases))), 9.6f))
            visible(c, path + " final stretch: frame corner");
        visible(level->transform().Find("BossPos")->position(), path + " final stretch: boss");
        // From here on the camera stands at the door point, so checks for the last phase's view
        // belong above this line.
        place("CameraMovePos");
        visible(level->transform().Find("Door")->position(), path + " from CameraMovePos: door");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(LevelLayouts, ThousandRandomLayoutsOfEveryAreaNeedFewAttempts) {
    // The placement rules on every phase's area (two coins) and on the stretched
    // last area (the final stretch's four coins): no item may need more than 100
    // draws in 1000 layouts.
    Problems problems;
    for (const Layout& l : kLayouts) {
        const std::string path = LayoutPath(l.number);
        GameObject* level = SpawnLayout(l.number, problems);
        if (!level) continue;
        struct Case {
            std::string name;
            gates::DrawArea area;
            int coins;
        };
        std::vector<Case> cases;
        // Each case stores its own DrawArea, so the plain areas are measured now and keep their
        // size when the last one is stretched below.
        for (int p = 1; p <= l.phases; ++p)
            cases.push_back({Name("DrawRange", p), AreaOf(*FindObjectRecursive(*level, Name("DrawRange", p))), 2});
        // Must come after the plain cases, since Stretch changes the last area in place. Layout 3
        // ends up with four cases, the other two with three each.
        cases.push_back({"the stretched " + Name("DrawRange", l.phases), AreaOf(*Stretch(*level, l.phases)), 4});
        for (const Case& c : cases) {
            gates::PointCounts counts;
            counts.coinCount = c.coins;
            // Seeding anew for each case makes its result repeatable and independent of how many
            // draws earlier cases used.
            ink::Random::InitState(1234);
            gates::RandomSource random = gates::RandomSource::Engine();
            int worst = 0;
            // maxAttempts is the worst item of one layout, so this keeps the worst item of all
            // 1000. An average would hide a rare layout that nearly runs out of room.
            for (int i = 0; i < 1000; ++i) worst = std::max(worst, gates::LayOut(c.area, counts, random).maxAttempts);
            problems.Check(worst <= 100, path + ": " + c.name + " with " + std::to_string(c.coins) + " coins needed " +
                                             std::to_string(worst) + " draws for one item (at most 100 allowed)");
            // Recorded on success as well, so a drift towards the limit can be seen before the
            // check fails.
            RecordProperty(path + " " + c.name, worst);
        }
    }
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
