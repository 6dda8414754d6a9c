#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>

#include "app/AutoPlayer.h"
#include "app/GlDriverPin.h"
#include "engine/audio/MixerAudio.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace inkapp {

#ifdef __EMSCRIPTEN__
namespace {
// In the browser main returns to the page, which then calls one frame at a time
// (requestAnimationFrame): what the run needs lives on the heap for the page's life.
struct WebRun {
    std::unique_ptr<ink::MixerAudio> audio;
    GameSession session;
    int64_t frames = -1;
    int64_t frame = 0;
    double lastMs = 0;
};

void WebFrame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    if (!ink::Window::PumpEvents() || (run.frames >= 0 && run.frame >= run.frames)) {
        run.session.Finish();
        emscripten_cancel_main_loop();
        return;
    }
    double now = emscripten_get_now();
    float dt = static_cast<float>((now - run.lastMs) / 1000.0);
    run.lastMs = now;
    // A hidden tab gets no frames: coming back must not fast-forward the game.
    if (dt > 0.1f) dt = 0.1f;
    if (run.frame == 0) dt = GameSession::kHeadlessFrameTime;
    run.session.Step(dt);
    ink::Window::Present();
    run.session.trace().Flush();  // the page may read the trace file at any frame
    ++run.frame;
}
}  // namespace
#endif

int RunWindowed(const SessionOptions& sessionOptions, const WindowRunOptions& w) {
    ink::WindowOptions wo;
    wo.fullscreen = w.fullscreen;
#ifdef __EMSCRIPTEN__
    wo.preferGles = true;  // WebGL2 is OpenGL ES 3.0
#endif
    std::string error;
    if (!ink::Window::Open(wo, error)) {
        std::fprintf(stderr, "inklegion: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
#ifdef __EMSCRIPTEN__
    auto* run = new WebRun();  // lives as long as the page
    run->audio = ink::MixerAudio::Open();
    SessionOptions webOptions = sessionOptions;
    webOptions.headless = false;
    if (!run->session.Boot(webOptions, error)) {
        std::fprintf(stderr, "inklegion: %s\n", error.c_str());
        return 2;
    }
    run->frames = w.frames;
    run->lastMs = emscripten_get_now();
    emscripten_set_main_loop_arg(WebFrame, run, 0, true);  // returns to the page, never here
    return 0;
#endif
    PinGlDriver();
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
            if (options.player && options.player->done()) break;  // the built-in player has played its levels
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A long stall (a dragged window, a debugger) must not fast-forward the game.
            if (dt > 0.1f) dt = 0.1f;
            if (f == 0) dt = GameSession::kHeadlessFrameTime;
            // A recorded run steps the game as a headless run does, one 1/60 s a
            // frame, so that its recording replays headless to the same end.
            if (options.recorder) dt = GameSession::kHeadlessFrameTime;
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
            session.trace().Flush();  // a watcher (a test driving the mouse) reads the trace as it grows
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
