// render_demo: shows the synthetic battle scene in a window, optionally writes
// a screenshot, and with --log-input prints every press and release the game
// sees (to check pointer input under Xvfb with xdotool).
//   render_demo [--frames N] [--screenshot FILE] [--at-frame N] [--soldiers N] [--log-input]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/render/SyntheticScene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

int main(int argc, char** argv) {
    int frames = -1, atFrame = 120, soldiers = 2000;
    std::string shot;
    bool logInput = false;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--screenshot")) shot = next();
        else if (!std::strcmp(argv[i], "--at-frame")) atFrame = std::atoi(next());
        else if (!std::strcmp(argv[i], "--soldiers")) soldiers = std::atoi(next());
        else if (!std::strcmp(argv[i], "--log-input")) logInput = true;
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
        inkbench::SceneSize size;
        size.soldiers = soldiers;
        auto scene = inkbench::BuildSyntheticScene(size, INK_BENCH_ASSETS);
        std::printf("video driver: %s\n", ink::Window::videoDriver().c_str());
        for (int f = 0; frames < 0 || f < frames; ++f) {
            if (!ink::Window::PumpEvents()) break;
            inkbench::AnimateSyntheticScene(scene, static_cast<float>(f) / 60.0f);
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
