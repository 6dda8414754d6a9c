/*
 * Checks that a camera's conversions between world, screen and ray agree with each other, follow
 * the screen size, and that the main camera is picked by tag, enabled state and order of creation.
 * The parameterised fixture sets the global screen size before placing its camera, and each case
 * then runs through the same two tests. The separate tests change the screen size or the set of
 * cameras step by step, so their statements depend on the ones before. Tests that resize the
 * screen put it back to 540 x 960, since it is shared state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;

namespace {

struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    bool orthographic;
    float fov;
    int width, height;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraProjection : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        const CameraCase& c = GetParam();
        Screen::SetSize(c.width, c.height);
        go = GameObject::Create("cam");
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles(c.euler);
        cam = go->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->fieldOfView = c.fov;
        // Set for all cases, but it matters only to the orthographic one.
        cam->orthographicSize = 6;
    }
    void TearDown() override { Screen::SetSize(540, 960); }
    Engine engine;
    GameObject* go = nullptr;
    Camera* cam = nullptr;
};

// Removes from d its component along the ray and measures the rest, so direction must have unit
// length. For a ray along z from the origin and p = (3, 4, 10), (3, 4, 0) remains and the distance
// is 5. A point behind the origin measures the same, so callers check the side themselves.
float DistanceToRay(const Ray& r, const Vec3& p) {
    Vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

TEST_P(CameraProjection, WorldToScreenThenRayHitsThePointAndScreenToWorldReturnsIt) {
    const Vec3 forward = go->transform().forward();
    const Vec3 right = go->transform().right();
    const Vec3 up = go->transform().up();
    for (Vec3 local : {Vec3(0, 0, 5), Vec3(1.5f, -2, 9), Vec3(-3, 2.5f, 20), Vec3(0.3f, 0.2f, 60)}) {
        // Built from the camera's own axes, so local.z is the expected depth whatever the camera's
        // turn or roll.
        Vec3 world = go->transform().position() + right * local.x + up * local.y + forward * local.z;
        Vec3 screen = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f * local.z) << "depth is the distance along the camera's forward axis";
        Ray ray = cam->ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The tolerance grows with depth, because a small error in the pixel or direction spreads
        // with distance: 0.001 at 5 units, 0.012 at 60.
        EXPECT_LT(DistanceToRay(ray, world), 2e-4f * local.z) << "the ray through the pixel passes the point";
        EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f) << "the point lies ahead on the ray";
        Vec3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_LT(glm::length(back - world), 2e-4f * local.z);
    }
}

TEST_P(CameraProjection, ScreenOriginIsBottomLeftWithTheCameraRightToTheRightAndUpUp) {
    const CameraCase& c = GetParam();
    Vec3 ahead = go->transform().position() + go->transform().forward() * 10.0f;
    Vec3 centre = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, c.width * 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, c.height * 0.5f, 0.01f);
    Vec3 r = cam->WorldToScreenPoint(ahead + go->transform().right());
    Vec3 u = cam->WorldToScreenPoint(ahead + go->transform().up());
    EXPECT_GT(r.x, centre.x + 1);
    EXPECT_NEAR(r.y, centre.y, 0.01f);
    EXPECT_GT(u.y, centre.y + 1);
    EXPECT_NEAR(u.x, centre.x, 0.01f);
    // The corners of the screen are the corners of the view.
    Ray bl = cam->ScreenPointToRay({0, 0, 0});
    // Turned back into the camera's frame, the bottom-left ray must lean left and down. An
    // orthographic ray runs straight ahead and gives zeros, so the check allows equality and a
    // little rounding.
    Vec3 blLocal = glm::inverse(go->transform().rotation()) * bl.direction;
    EXPECT_LE(blLocal.x, 1e-6f);
    EXPECT_LE(blLocal.y, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraProjection,
    ::testing::Values(CameraCase{"straight", {0, 0, 0}, {0, 0, 0}, false, 60, 540, 960},
                      CameraCase{"lookingDownTheCourse", {0, 14, -8}, {52, 0, 0}, false, 55, 540, 960},
                      CameraCase{"turnedAndRolled", {3, 2, 1}, {20, 135, 10}, false, 40, 1080, 1920},
                      CameraCase{"landscapeWindow", {-2, 5, 3}, {30, -60, 0}, false, 75, 1280, 720},
                      CameraCase{"orthographic", {1, 8, -2}, {60, 20, 0}, true, 60, 540, 960}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ProjectionFollowsTheScreenSizeWhenTheWindowIsResized) {
    Engine engine;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    Vec3 p(2, 1, 10);
    Screen::SetSize(540, 960);
    Vec3 portrait = cam->WorldToScreenPoint(p);
    Screen::SetSize(1080, 1920);
    Vec3 doubled = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(doubled.x, portrait.x * 2, 1e-3f);
    EXPECT_NEAR(doubled.y, portrait.y * 2, 1e-3f);
    Screen::SetSize(960, 540);  // turned sideways: same vertical view, wider picture
    Vec3 wide = cam->WorldToScreenPoint(p);
    // The vertical view angle is fixed, so the offset from the centre line scales with the height:
    // a point 100 pixels above 480 in portrait lies 56.25 above 270 here.
    EXPECT_NEAR(wide.y - 270, (portrait.y - 480) * 540.0f / 960.0f, 1e-2f);
    Screen::SetSize(540, 960);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCameraElseTheFirstEnabledOne) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = GameObject::Create("a")->AddComponent<Camera>();
    auto* second = GameObject::Create("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    GameObject* tagged = GameObject::Create("main");
    tagged->SetTag("MainCamera");
    auto* mainCam = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), mainCam);
    // The tag counts only while the camera is enabled, so the choice falls back to the first one.
    // An inactive object rules its camera out in the same way.
    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    // Destroyed at once, not at the end of a frame, so the next line already finds no usable
    // camera.
    DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetActive(true);
    mainCam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), mainCam);
}

TEST(Camera, HeadlessFramesWithCamerasAndRenderersNeverStartSdlVideo) {
    Engine engine;
    GameObject::Create("cam")->AddComponent<Camera>();
    GameObject::Create("box")->AddComponent<MeshRenderer>()->SetMesh("box");
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60);
    // SDL_WasInit returns the subsystems already started out of those asked for, so zero means
    // that these frames needed no display.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
