// The windowed path end to end: a real SDL window and GL context (SDL's
// offscreen driver when there is no display, as in CI), one frame of a small
// scene with a UI on top, and the screenshot read back from the PNG file; and,
// under an Xvfb the test starts, pointer input sent by xdotool.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <stb/stb_image.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace ink;

// LeakSanitizer and the system's libraries: Mesa keeps some start-up allocations
// for the life of the process and drops them when it is unloaded, and the X11 and
// D-Bus clients under SDL's X11 driver keep theirs too, so the sanitizer build
// would report their blocks. The test pins the GL driver's libraries so they stay
// mapped (and named in stack traces) to the end, and suppresses those libraries;
// leaks of our own code are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n"
           "leak:libexpat\nleak:libX11\nleak:libxcb\nleak:libdbus\n";
}

namespace {

void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* lib : {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
                if (name.find(lib) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    Color At(int x, int y) const {  // origin top-left, as the PNG is stored
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

bool Near(Color a, Color b, float tol = 0.06f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// Runs on desktop GL 3.3 and on GLES 3.0 (the phones' API), whose shader
// dialect differs.
class WindowSmoke : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A resource root with the real shaders and font, and a 2 x 2 texture whose
        // quadrants tell its orientation: red, green on top; blue, white below.
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() /
               ("ink_render_smoke_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Textures");
        fs::create_directory_symlink(fs::path(INK_TEST_ASSETS) / "Shaders", root / "Shaders");
        fs::create_directory_symlink(fs::path(INK_TEST_ASSETS) / "Fonts", root / "Fonts");
        const unsigned char quadrants[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::string error;
        ASSERT_TRUE(WritePng((root / "Textures/Quadrants.png").string(), quadrants, 2, 2, error)) << error;
        Resources::SetRoot(root);
        shot = (root / "shot.png").string();

        WindowOptions options;
        options.preferGles = GetParam();
        ASSERT_TRUE(Window::Open(options, error)) << error;
        PinGlDriver();
        EXPECT_EQ(Window::IsGles(), GetParam());
        engine = std::make_unique<Engine>();
        BuildScene();
    }
    void TearDown() override {
        engine.reset();
        Window::Close();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static std::shared_ptr<Material> Unlit(Color c, const std::string& texture = "") {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->unlit = true;
        m->texture = texture;
        return m;
    }

    // An unlit red box below the middle, the textured quad above it, a green UI
    // square at the top-left, the texture as a UI image at the top-right, and
    // white text on a black panel at the bottom-left.
    void BuildScene() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -5});
        cam->AddComponent<Camera>()->backgroundColor = kSky;
        box = GameObject::Create("box")->AddComponent<MeshRenderer>();
        box->SetMesh("box");
        box->transform().SetPosition({0, -0.5f, 0});
        box->transform().SetLocalScale(Vec3(1.2f));
        box->sharedMaterial = Unlit({1, 0, 0, 1});
        quad = GameObject::Create("picture")->AddComponent<MeshRenderer>();
        quad->SetMesh("quad");
        quad->transform().SetPosition({0, 1.3f, -1});
        quad->transform().SetLocalScale(Vec3(1.2f));
        quad->sharedMaterial = Unlit({1, 1, 1, 1}, "Textures/Quadrants");

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto element = [&](const char* name, Vec2 anchor, Vec2 size) {
            GameObject* g = GameObject::Create(name);
            g->transform().SetParent(&canvas->transform(), false);
            auto* rt = g->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
            rt->sizeDelta = size;
            rt->SetAnchoredPosition({0, 0});
            return g;
        };
        element("corner", {0, 1}, {200, 200})->AddComponent<Image>()->color = Color(0, 1, 0, 1);
        element("sprite", {1, 1}, {200, 200})->AddComponent<Image>()->sprite =
            Resources::Load<Sprite>("Textures/Quadrants");
        element("panel", {0, 0}, {600, 200})->AddComponent<Image>()->color = Color(0, 0, 0, 1);
        auto* text = element("label", {0, 0}, {600, 200})->AddComponent<Text>();
        text->SetText("INK 2000");
        text->SetFontSize(120);
        text->color = Color::White();
    }

    Picture Screenshot() {
        std::string error;
        EXPECT_TRUE(Window::SaveScreenshot(shot, error)) << error;
        Picture p;
        int comp = 0;
        unsigned char* data = stbi_load(shot.c_str(), &p.w, &p.h, &comp, 4);
        if (!data) {
            ADD_FAILURE() << "cannot read back " << shot;
            return p;
        }
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
        stbi_image_free(data);
        return p;
    }

    // Checks the four quadrants of a picture of the texture spanning x0..x1, y0..y1
    // (pixels from the top-left).
    static void ExpectQuadrants(const Picture& p, int x0, int y0, int x1, int y1, const char* what) {
        int l = x0 + (x1 - x0) / 4, r = x0 + (x1 - x0) * 3 / 4;
        int t = y0 + (y1 - y0) / 4, b = y0 + (y1 - y0) * 3 / 4;
        EXPECT_TRUE(Near(p.At(l, t), Color(1, 0, 0))) << what << ": red at the top-left";
        EXPECT_TRUE(Near(p.At(r, t), Color(0, 1, 0))) << what << ": green at the top-right";
        EXPECT_TRUE(Near(p.At(l, b), Color(0, 0, 1))) << what << ": blue at the bottom-left";
        EXPECT_TRUE(Near(p.At(r, b), Color(1, 1, 1))) << what << ": white at the bottom-right";
    }

    void ExpectScene(const Picture& p) {
        ASSERT_EQ(p.w, Screen::width());
        ASSERT_EQ(p.h, Screen::height());
        ASSERT_EQ(p.w, 540);
        EXPECT_TRUE(Near(p.At(270, 580), Color(1, 0, 0))) << "the box below the middle";
        EXPECT_TRUE(Near(p.At(10, 10), Color(0, 1, 0))) << "the UI square at the top-left";
        EXPECT_TRUE(Near(p.At(p.w - 10, p.h / 2), kSky)) << "the background at the right edge";
        EXPECT_TRUE(Near(p.At(p.w / 2, 10), kSky)) << "the background at the top";
        // The quad is 1.2 units wide 4 units from a 60-degree camera: 250 pixels.
        ExpectQuadrants(p, 145, 85, 395, 335, "the textured quad");
        ExpectQuadrants(p, 440, 0, 540, 100, "the UI image");
        EXPECT_TRUE(Near(p.At(441, 1), Color(1, 0, 0), 0.1f)) << "UI sprites clamp at their edges, never wrap";
        // The text: white glyphs on the black panel at the bottom-left.
        int white = 0, black = 0;
        for (int y = p.h - 95; y < p.h - 5; ++y)
            for (int x = 5; x < 295; ++x) {
                Color c = p.At(x, y);
                white += Near(c, Color(1, 1, 1), 0.1f) ? 1 : 0;
                black += Near(c, Color(0, 0, 0), 0.1f) ? 1 : 0;
            }
        EXPECT_GT(white, 500) << "glyphs drawn";
        EXPECT_GT(black, 5000) << "panel drawn around them";
    }

    static constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};
    MeshRenderer* box = nullptr;
    MeshRenderer* quad = nullptr;
    std::filesystem::path root;
    std::unique_ptr<Engine> engine;
    std::string shot;
};

TEST_P(WindowSmoke, TheScreenshotShowsTheSceneWithTheUIOnTop) {
    engine->RunFrame(1.0f / 60);
    ASSERT_NO_FATAL_FAILURE(ExpectScene(Screenshot()));
    EXPECT_GT(engine->System<RenderSystem>().stats().drawCalls, 0);
}

TEST_P(WindowSmoke, AScreenshotAfterPresentDrawsTheFrameAgain) {
    engine->RunFrame(1.0f / 60);
    Window::Present();
    ASSERT_NO_FATAL_FAILURE(ExpectScene(Screenshot()));
}

TEST_P(WindowSmoke, LitMeshesTakeTheLightAndThenTheirEmissionWithOrWithoutATexture) {
    auto lit = [](Color c, Color emission, const std::string& texture) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->emission = emission;
        m->texture = texture;
        return m;
    };
    box->sharedMaterial = lit({0.5f, 0.5f, 0.5f, 1}, {0.2f, 0, 0, 0}, "");
    quad->sharedMaterial = lit({0.5f, 1, 1, 1}, {0, 0, 0.2f, 0}, "Textures/Quadrants");
    engine->RunFrame(1.0f / 60);
    Picture p = Screenshot();
    // No light in the scene: the default one, ambient (0.45, 0.45, 0.5) and white
    // light travelling along (-0.3, -1, 0.45). Both faces seen look back at the
    // camera, along (0, 0, -1).
    float diffuse = 0.45f / glm::length(Vec3(0.3f, 1, 0.45f));
    Color light(0.45f + diffuse, 0.45f + diffuse, 0.5f + diffuse, 1);
    EXPECT_TRUE(Near(p.At(270, 580), Color(0.5f * light.r + 0.2f, 0.5f * light.g, 0.5f * light.b)))
        << "the untextured box";
    // The quad's red (top-left) and white (bottom-right) quadrants, tinted, lit,
    // then the emission added (the blue channel saturates).
    EXPECT_TRUE(Near(p.At(145 + 62, 85 + 62), Color(0.5f * light.r, 0, 0.2f))) << "red quadrant";
    EXPECT_TRUE(Near(p.At(145 + 187, 85 + 187), Color(0.5f * light.r, light.g, 1))) << "white quadrant";
}

TEST_P(WindowSmoke, ACrowdOfSkinnedFiguresDrawsEachWhereItsBoneIsInItsOwnColour) {
    box->SetEnabled(false);
    quad->SetEnabled(false);
    // 10 x 12 balls of about 500 triangles between the UI panels, each its own
    // colour: the crowd's draw is cut into parts, each after a flush.
    auto ball = Meshes::Rounded("sphere", 24, 12);
    const int cols = 10, rows = 12;
    auto colourOf = [](int i) { return Color(0.1f + 0.8f * static_cast<float>(i % 5) / 4.0f, 0.1f + 0.2f * static_cast<float>((i / 5) % 5), 0.1f + 0.8f * static_cast<float>(i / 25) / 4.0f, 1); };
    auto at = [&](int c, int r) { return Vec3(-1.35f + 0.3f * static_cast<float>(c), 2.09f - 0.38f * static_cast<float>(r), 0); };
    for (int i = 0; i < cols * rows; ++i) {
        auto* f = GameObject::Create("figure")->AddComponent<SkinnedMeshRenderer>();
        f->transform().SetPosition(at(i % cols, i / cols));
        f->castShadows = false;
        SkinnedMeshRenderer::Part part;
        part.mesh = ball;
        part.scale = Vec3(0.24f);
        f->AddPart(part);
        f->sharedMaterial = Unlit(colourOf(i));
    }
    engine->RunFrame(1.0f / 60);
    const RenderStats& st = engine->System<RenderSystem>().stats();
    EXPECT_EQ(st.instances, cols * rows);
    EXPECT_GT(st.triangles, 40000) << "parts after several flushes";
    Picture p = Screenshot();
    // 60-degree camera 5 units away: 480 pixels for 2.887 units up, 270 for 1.624 across.
    for (int i = 0; i < cols * rows; ++i) {
        Vec3 w = at(i % cols, i / cols);
        int x = static_cast<int>(270 + w.x / 1.6238f * 270), y = static_cast<int>(480 - w.y / 2.8868f * 480);
        EXPECT_TRUE(Near(p.At(x, y), colourOf(i))) << "figure " << i << " at " << x << "," << y;
    }
}

TEST_P(WindowSmoke, ASkinnedFigureOnATurnedScaledBoneIsLitAsTheSamePlainMesh) {
    // The same lit box, turned and scaled, first as a plain mesh and then as a
    // skinned figure whose bone carries the turn and the scale: each face seen
    // takes the same light.
    quad->SetEnabled(false);
    auto grey = std::make_shared<Material>();
    grey->color = Color(0.8f, 0.8f, 0.8f, 1);
    const Vec3 turn(35, 50, 20);
    box->transform().SetPosition({0, 0, 0});
    box->transform().SetEulerAngles(turn);
    box->transform().SetLocalScale(Vec3(0.9f));
    box->sharedMaterial = grey;
    engine->RunFrame(1.0f / 60);
    Picture plain = Screenshot();
    box->SetEnabled(false);
    auto* figure = GameObject::Create("figure")->AddComponent<SkinnedMeshRenderer>();
    figure->transform().SetEulerAngles(turn);
    figure->transform().SetLocalScale(Vec3(0.9f));
    figure->castShadows = false;
    SkinnedMeshRenderer::Part part;
    part.mesh = Meshes::Get("box");
    figure->AddPart(part);
    figure->sharedMaterial = grey;
    engine->RunFrame(1.0f / 60);
    EXPECT_EQ(engine->System<RenderSystem>().stats().instances, 1);
    Picture skinned = Screenshot();
    int same = 0, brighter = 0;
    std::vector<Color> seen;
    for (int dy = -40; dy <= 40; dy += 20)
        for (int dx = -40; dx <= 40; dx += 20) {
            Color a = plain.At(270 + dx, 480 + dy), b = skinned.At(270 + dx, 480 + dy);
            same += Near(a, b, 0.02f) ? 1 : 0;
            brighter += a.r > 0.8f * 0.46f ? 1 : 0;  // more than the ambient light alone
            if (std::none_of(seen.begin(), seen.end(), [&](Color c) { return Near(c, a, 0.02f); })) seen.push_back(a);
        }
    EXPECT_GE(same, 22) << "of 25 points (a few may lie on an edge)";
    EXPECT_GE(seen.size(), 2u) << "the points cover faces lit differently";
    EXPECT_GT(brighter, 0);
}

TEST_P(WindowSmoke, ABlobShadowIsARoundSpotFadingFromItsMiddleToItsRim) {
    box->SetEnabled(false);
    quad->SetEnabled(false);
    GameObject* cam = &Camera::main()->gameObject();
    cam->transform().SetPosition({0, 5, 0});
    cam->transform().SetEulerAngles({90, 0, 0});  // straight down at the origin
    GameObject* sun = GameObject::Create("sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // straight down: the blob lies right under its caster
    sun->AddComponent<Light>()->shadowStrength = 0.5f;
    auto* ground = GameObject::Create("ground")->AddComponent<MeshRenderer>();
    ground->SetMesh("plane");
    ground->transform().SetLocalScale(Vec3(3));
    ground->sharedMaterial = Unlit({1, 1, 1, 1});
    // A unit box standing on the ground, drawn fully transparent so that the
    // whole spot shows: 1.2 wide (0.6 in radius).
    auto* caster = GameObject::Create("caster")->AddComponent<MeshRenderer>();
    caster->SetMesh("box");
    caster->transform().SetPosition({0, 0.5f, 0});
    caster->sharedMaterial = Unlit({1, 0, 0, 0});
    caster->sharedMaterial->transparent = true;
    caster->castShadows = true;
    // A half-size one to the side (seen down and left: the camera's up is +z):
    // blobs drawn together each lie under their own caster.
    auto* small = GameObject::Create("small caster")->AddComponent<MeshRenderer>();
    small->SetMesh("box");
    small->transform().SetPosition({-1.1f, 0.25f, -0.6f});
    small->transform().SetLocalScale(Vec3(0.5f));
    small->sharedMaterial = caster->sharedMaterial;
    small->castShadows = true;
    engine->RunFrame(1.0f / 60);
    Picture p = Screenshot();
    // 60-degree camera 5 units above the ground: 166 pixels a unit.
    const float px = 480 / (5 * std::tan(math::kPi / 6));
    auto grey = [&](float dx, float dz) { return p.At(270 + static_cast<int>(dx * px), 480 + static_cast<int>(dz * px)).g; };
    EXPECT_NEAR(grey(0, 0), 0.5f, 0.04f) << "full strength in the middle";
    for (float s : {-1.0f, 1.0f}) {
        for (float r : {0.15f, 0.3f, 0.45f}) {
            float want = 1 - 0.5f * (1 - r / 0.6f);
            EXPECT_NEAR(grey(s * r, 0), want, 0.04f) << "along x at " << s * r;
            EXPECT_NEAR(grey(0, s * r), want, 0.04f) << "along z at " << s * r;
            // The same distance on the diagonals: round, not square.
            EXPECT_NEAR(grey(s * r * 0.7071f, r * 0.7071f), want, 0.04f) << "on a diagonal at " << r;
        }
        EXPECT_NEAR(grey(s * 0.5f, 0.5f), 1.0f, 0.01f) << "no shade past the rim, inside the square it is drawn on";
    }
    EXPECT_NEAR(grey(1.0f, 0), 1.0f, 0.01f) << "the ground beyond";
    EXPECT_NEAR(grey(-1.1f, 0.6f), 0.5f, 0.04f) << "the small caster's blob under it";
    EXPECT_NEAR(grey(-1.1f + 0.15f, 0.6f), 1 - 0.5f * (1 - 0.15f / 0.3f), 0.04f) << "half its size";
    EXPECT_NEAR(grey(-1.1f, 0.6f - 0.35f), 1.0f, 0.01f) << "and no larger";
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowSmoke, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "DesktopGL33"; });

TEST(Window, WithoutAUsableDisplayOpenFailsWithAMessageAndNoWindow) {
    // The driver the other tests of this program open their windows with comes back afterwards.
    const char* was = std::getenv("SDL_VIDEODRIVER");
    struct Restore {
        std::optional<std::string> value;
        ~Restore() { value ? setenv("SDL_VIDEODRIVER", value->c_str(), 1) : unsetenv("SDL_VIDEODRIVER"); }
    } restore{was ? std::optional<std::string>(was) : std::nullopt};
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(Window::Open({}, error));
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    std::string saveError;
    EXPECT_FALSE(Window::SaveScreenshot("/tmp/never.png", saveError));
    EXPECT_FALSE(saveError.empty());
}

// Under an X server, pointer events that xdotool sends to the window reach the
// game as presses and releases at the same points (origin bottom-left). The test
// starts its own Xvfb, so it needs no display of its own.
class XvfbSession : public ::testing::Test {
protected:
    void SetUp() override {
        // A display number nobody uses (tests may run in parallel).
        std::string socket;
        for (int n = 80 + ::getpid() % 150; display.empty() && n < 400; ++n) {
            socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (!std::filesystem::exists(socket) && !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display = ":" + std::to_string(n);
        }
        ASSERT_FALSE(display.empty()) << "no free X display number";
        const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0)
            << "Xvfb is needed (scripts/setup installs it)";
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start on " << display;
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
    }
    void TearDown() override {
        Window::Close();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    std::string screen = "540x960x24";
    std::string display;
    pid_t server = 0;
};

// A bare X server (no window manager) larger than the window: a full-screen
// request is never carried out there.
class XvfbWideSession : public XvfbSession {
protected:
    XvfbWideSession() { screen = "1280x1024x24"; }
};

TEST_F(XvfbWideSession, AFullScreenWindowDrawsAtTheSizeTheWindowReallyHas) {
    Resources::SetRoot(INK_TEST_ASSETS);
    std::string error;
    WindowOptions options;
    options.fullscreen = true;
    ASSERT_TRUE(Window::Open(options, error)) << error;
    PinGlDriver();
    for (int f = 0; f < 10; ++f) {
        Window::PumpEvents();
        Window::Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FILE* p = popen("xdotool search --sync --name '^Ink Legion$' getwindowgeometry --shell | grep -E '^(WIDTH|HEIGHT)='", "r");
    ASSERT_NE(p, nullptr);
    int width = 0, height = 0;
    char line[64];
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "WIDTH=%d", &width);
        std::sscanf(line, "HEIGHT=%d", &height);
    }
    pclose(p);
    ASSERT_GT(width, 0) << "xdotool found no window";
    EXPECT_EQ(Screen::width(), width);
    EXPECT_EQ(Screen::height(), height);
}

TEST_F(XvfbSession, XdotoolPressesAndReleasesArriveAtTheirWindowPoints) {
    Resources::SetRoot(INK_TEST_ASSETS);
    std::string error;
    ASSERT_TRUE(Window::Open({}, error)) << error;
    PinGlDriver();
    ASSERT_EQ(Window::videoDriver(), "x11");
    Engine engine;
    std::vector<Input::Event> seen;
    auto pump = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            Window::PumpEvents();
            engine.RunFrame(1.0f / 60);
            for (const auto& e : Input::frameEvents())
                if (e.kind != Input::EventKind::Move) seen.push_back(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    pump(20);  // let the window map
    std::string cmd = "xdotool search --sync --name '^Ink Legion$' | head -n 1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char id[64] = {0};
    ASSERT_NE(fgets(id, sizeof id, p), nullptr) << "xdotool found no window";
    pclose(p);
    std::string wid = std::string(id).substr(0, std::string(id).find_first_of("\r\n"));
    std::string send = "xdotool mousemove --window " + wid + " 100 200 sleep 0.1 mousedown 1 sleep 0.1 mousemove --window " +
                       wid + " 300 700 sleep 0.1 mouseup 1 sleep 0.1 mousemove --window " + wid +
                       " 20 940 sleep 0.1 click 1";
    ASSERT_EQ(std::system(send.c_str()), 0) << "xdotool is needed (scripts/setup installs it)";
    pump(60);
    ASSERT_EQ(seen.size(), 4u);
    const Input::EventKind kinds[] = {Input::EventKind::Down, Input::EventKind::Up, Input::EventKind::Down,
                                      Input::EventKind::Up};
    const Vec2 points[] = {{100, 760}, {300, 260}, {20, 20}, {20, 20}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].kind, kinds[i]) << i;
        EXPECT_NEAR(seen[i].position.x, points[i].x, 1.0f) << i;
        EXPECT_NEAR(seen[i].position.y, points[i].y, 1.0f) << i;
    }
}

}  // namespace
