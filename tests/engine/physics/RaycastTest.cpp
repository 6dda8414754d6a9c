// Ray casts: layer masks, distances, triggers, the hit's collider and object.
#include "PhysicsFixture.h"

namespace inktest {
namespace {

// The tests cast along one line of three objects, so the nearest object that a cast may hit
// decides the result. They vary the mask, the trigger setting, what is active, and the ray itself.
class Raycasts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The names must exist before the masks are built from them, and the numbers must match
        // those given to SetLayer below.
        Layers::Define(8, "DrawRange");
        Layers::Define(9, "Point");
        // Along +z from the origin: a start point (trigger, "Point") at 5, the
        // drawing surface ("DrawRange") at 10, a wall ("Default") at 15.
        point = Object("point", Vec3(0, 0, 5));
        point->SetLayer(9);
        Sphere(point, 0.5f, true);
        surface = Object("surface", Vec3(0, 0, 10));
        surface->SetLayer(8);
        // The box is 1 deep and centred at z = 10, so a ray from the origin meets its front face
        // at 9.5.
        Box(surface, Vec3(4, 4, 1));
        wall = Object("wall", Vec3(0, 0, 15));
        Box(wall, Vec3(4, 4, 1));
    }
    GameObject *point = nullptr, *surface = nullptr, *wall = nullptr;
};

TEST_F(Raycasts, HitOnlyTheLayersOfTheMaskNearestFirst) {
    struct Case {
        std::vector<std::string_view> layers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {{"Point"}, 100, "point", 4.5f},
        {{"DrawRange"}, 100, "surface", 9.5f},
        {{"DrawRange", "Point"}, 100, "point", 4.5f},
        {{"Default"}, 100, "wall", 14.5f},
        {{"Default"}, 14, nullptr, 0},
        {{"Water"}, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        int mask = 0;
        // Each name adds its own layer to the mask, so a two-layer case accepts either object and
        // must return the nearer: the point at 4.5, not the surface at 9.5.
        for (auto l : c.layers) mask |= Layers::GetMask({l});
        RaycastHit hit;
        const bool any = Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, c.maxDistance, mask, hit);
        SCOPED_TRACE(std::string(c.layers.front()) + " within " + std::to_string(c.maxDistance));
        // The fatal check stops a wrong hit here; past the next line there was a hit, so
        // c.expected is not null and can be compared with the name.
        ASSERT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin with a unit direction along +z, so the hit point's z equals
        // the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_LT(hit.normal.z, -0.9f);
    }
}

TEST_F(Raycasts, TriggersAreMissedWhenQueriesIgnoreThem) {
    // With triggers ignored, the point's sphere at 4.5 no longer hides the surface behind it,
    // although the mask still holds all layers.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), surface);
}

TEST_F(Raycasts, SeeObjectsPlacedOrMovedThisFrameAndNotDeactivatedOnes) {
    GameObject* late = Object("late", Vec3(0, 0, 2));
    Box(late, Vec3(1));
    RaycastHit hit;
    // No step runs between placing the object and casting, so the cast itself has to take the new
    // collider into account. Its face at 1.5 lies before the point's at 4.5.
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), late);
    late->transform().SetPosition(Vec3(0, 0, 3));
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    // The box is centred at 3 with a half depth of 0.5, which gives 2.5; the old pose would give
    // 1.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    late->SetActive(false);
    // Both nearer objects have to go before the surface can be the first hit.
    point->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), surface);
}

TEST_F(Raycasts, ADegenerateRayOrDistanceHitsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray{Vec3(0), Vec3(0)}, 100, Physics::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 0, Physics::kAllLayers, hit));
    // After the failed casts the hit still holds no collider.
    EXPECT_EQ(hit.collider, nullptr);
}

}  // namespace
}  // namespace inktest

namespace inktest {
namespace {

TEST_F(Raycasts, ARayStartingInsideAShapeDoesNotHitIt) {
    RaycastHit hit;
    // From inside the start point's sphere (a trigger) and inside the surface's box.
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0, 0, 5), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    // The origin is the centre of the trigger sphere, which is skipped, so the next shape along
    // the ray is reported.
    EXPECT_EQ(hit.gameObject(), surface);
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0, 0, 10), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), wall);
}

}  // namespace
}  // namespace inktest
