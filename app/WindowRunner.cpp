#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>

#include "engine/audio/MixerAudio.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"

namespace inkapp {

int RunWindowed(const SessionOptions& sessionOptions, const WindowRunOptions& w) {
    ink::WindowOptions wo;
    wo.fullscreen = w.fullscreen;
    std::string error;
    if (!ink::Window::Open(wo, error)) {
        std::fprintf(stderr, "inklegion: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    // Sound when the machine has an output; silence otherwise.
    std::unique_ptr<ink::MixerAudio> audio = ink::MixerAudio::Open();
    SessionOptions options = sessionOptions;
    options.headless = false;
    int code = 0;
    {
        GameSession session;
        if (!session.Boot(options, error)) {
            std::fprintf(stderr, "inklegion: %s\n", error.c_str());
            ink::Window::Close();
            return 2;
        }
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        bool shotTaken = w.screenshot.empty();
        for (int64_t f = 0; (w.frames < 0 || f < w.frames) && !session.trace().failed(); ++f) {
            if (!ink::Window::PumpEvents()) break;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A long stall (a dragged window, a debugger) must not fast-forward the game.
            if (dt > 0.1f) dt = 0.1f;
            if (f == 0) dt = GameSession::kHeadlessFrameTime;
            session.Step(dt);
            if (!shotTaken && ((w.atFrame >= 0 && f >= w.atFrame) || (w.atTime >= 0 && session.runTime() >= w.atTime))) {
                shotTaken = true;
                if (!ink::Window::SaveScreenshot(w.screenshot, error)) {
                    std::fprintf(stderr, "inklegion: screenshot failed: %s\n", error.c_str());
                    code = 1;
                }
                if (w.frames < 0) break;  // a screenshot run ends with its picture
            }
            ink::Window::Present();
        }
        session.Finish();
        if (!session.trace().Close()) {
            std::fprintf(stderr, "inklegion: %s\n", session.trace().error().c_str());
            code = 2;
        }
    }
    audio.reset();
    ink::Window::Close();
    return code;
}

}  // namespace inkapp
