// render_demo: shows the synthetic battle scene in a window, optionally writes
// a screenshot, and with --log-input prints every press and release the game
// sees (to check pointer input under Xvfb with xdotool). With --scene and
// --prefab it shows content from the assets folder instead (a scene for the
// camera and light, templates at their own placement or at x,y,z), and with
// --content the benchmark's crowd of the game's own templates; components of
// other modules are reported as unknown and skipped.
//   render_demo [--frames N] [--screenshot FILE] [--at-frame N] [--soldiers N] [--log-input]
//               [--content] [--scene Scenes/Main] [--prefab Prefab/Level1[@x,y,z]]...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/render/SyntheticScene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/UIComponents.h"

namespace {

// Instantiates a scene's objects and templates from the assets folder.
bool LoadContent(const std::string& scene, const std::vector<std::string>& prefabs) {
    ink::Resources::SetRoot(INK_BENCH_ASSETS);
    ink::RegisterRenderComponents();
    ink::RegisterUIComponents();
    inkbench::DefineContentLayers();
    if (!scene.empty()) {
        auto s = ink::Resources::Load<ink::SceneAsset>(scene);
        if (!s) {
            std::fprintf(stderr, "render_demo: no scene %s\n", scene.c_str());
            return false;
        }
        for (const auto& o : s->objects) ink::InstantiateDesc(o, nullptr, scene);
    }
    for (const std::string& entry : prefabs) {
        std::string path = entry.substr(0, entry.find('@'));
        auto p = ink::Resources::Load<ink::Prefab>(path);
        if (!p) {
            std::fprintf(stderr, "render_demo: no template %s\n", path.c_str());
            return false;
        }
        ink::Vec3 at(0);
        if (entry.find('@') != std::string::npos &&
            std::sscanf(entry.c_str() + entry.find('@') + 1, "%f,%f,%f", &at.x, &at.y, &at.z) == 3)
            ink::Instantiate(*p, at, p->root.rotation);
        else
            ink::Instantiate(*p);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1, atFrame = 120, soldiers = 2000;
    std::string shot, scene;
    std::vector<std::string> prefabs;
    bool logInput = false, content = false;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--screenshot")) shot = next();
        else if (!std::strcmp(argv[i], "--at-frame")) atFrame = std::atoi(next());
        else if (!std::strcmp(argv[i], "--soldiers")) soldiers = std::atoi(next());
        else if (!std::strcmp(argv[i], "--log-input")) logInput = true;
        else if (!std::strcmp(argv[i], "--content")) content = true;
        else if (!std::strcmp(argv[i], "--scene")) scene = next();
        else if (!std::strcmp(argv[i], "--prefab")) prefabs.push_back(next());
        else {
            std::fprintf(stderr, "render_demo: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    if (!ink::Window::Open({}, error)) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        ink::Engine engine;
        ink::Time::SetTargetFrameRate(60);
        inkbench::SyntheticScene synthetic;
        if (content) {
            inkbench::SceneSize size;
            size.soldiers = soldiers;
            synthetic = inkbench::BuildContentScene(size, INK_BENCH_ASSETS);
            if (!synthetic.camera) status = 2;
        } else if (!scene.empty() || !prefabs.empty()) {
            if (!LoadContent(scene, prefabs)) status = 2;
        } else {
            inkbench::SceneSize size;
            size.soldiers = soldiers;
            synthetic = inkbench::BuildSyntheticScene(size, INK_BENCH_ASSETS);
        }
        std::printf("video driver: %s\n", ink::Window::videoDriver().c_str());
        for (int f = 0; status == 0 && (frames < 0 || f < frames); ++f) {
            if (!ink::Window::PumpEvents()) break;
            inkbench::AnimateSyntheticScene(synthetic, static_cast<float>(f) / 60.0f);
            engine.RunFrame(1.0f / 60.0f);
            if (logInput) {
                ink::Vec3 p = ink::Input::mousePosition();
                if (ink::Input::GetMouseButtonDown()) std::printf("down %.0f %.0f\n", p.x, p.y);
                if (ink::Input::GetMouseButtonUp()) std::printf("up %.0f %.0f\n", p.x, p.y);
                std::fflush(stdout);
            }
            if (!shot.empty() && f == atFrame) {
                const auto& st = engine.System<ink::RenderSystem>().stats();
                std::printf("frame %d: %d draw calls, %lld instances, %lld triangles\n", f, st.drawCalls,
                            static_cast<long long>(st.instances), static_cast<long long>(st.triangles));
                if (!ink::Window::SaveScreenshot(shot, error)) {
                    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
                    status = 1;
                    break;
                }
                if (frames < 0) break;
            }
            ink::Window::Present();
        }
    }
    ink::Window::Close();
    return status;
}
