#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>

#include "app/AutoPlayer.h"
#include "app/GlDriverPin.h"
#include "engine/audio/MixerAudio.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace inkapp {

namespace {

// Whether the run is over before game frame `frame`: its frame limit reached, its
// trace failed, or the built-in player done with its levels.
bool RunOver(GameSession& session, const SessionOptions& options, int64_t frames, int64_t frame) {
    return (frames >= 0 && frame >= frames) || session.trace().failed() ||
           (options.player && options.player->done());
}

// One drawn frame: `count` game frames of `dt` seconds from game frame `frame`
// (fewer when the run is over before one); only the last is drawn, the ones
// before it run without the renderer, as headless frames do. Returns the game
// frames run.
int StepDrawn(GameSession& session, const SessionOptions& options, int64_t frames, int64_t frame, float dt,
              int count) {
    ink::RenderDevice* device = ink::RenderDevice::Active();
    int run = 0;
    for (; run < count && !RunOver(session, options, frames, frame + run); ++run) {
        ink::RenderDevice::SetActive(run + 1 == count ? device : nullptr);
        session.Step(dt);
    }
    ink::RenderDevice::SetActive(device);
    return run;
}

#ifdef __EMSCRIPTEN__
// In the browser main returns to the page, which then calls one frame at a time
// (requestAnimationFrame): what the run needs lives on the heap for the page's life.
struct WebRun {
    std::unique_ptr<ink::MixerAudio> audio;
    SessionOptions options;
    GameSession session;
    WindowRunOptions window;
    int64_t frame = 0;
    double lastMs = 0;
};

// The end of the run: the final snapshot, the trace closed, the built-in
// player's table on the console; the page then reads Module.inkRunEnded.
void EndWebRun(WebRun& run) {
    emscripten_cancel_main_loop();
    run.session.Finish();
    if (!run.session.trace().Close()) std::fprintf(stderr, "inklegion: %s\n", run.session.trace().error().c_str());
    if (run.options.player) std::fputs(ReportTable(run.options.player->records()).c_str(), stdout);
    std::fflush(stdout);
    EM_ASM({ Module["inkRunEnded"] = true; });
}

void WebFrame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    if (!ink::Window::PumpEvents() || RunOver(run.session, run.options, run.window.frames, run.frame)) {
        EndWebRun(run);
        return;
    }
    double now = emscripten_get_now();
    float dt = static_cast<float>((now - run.lastMs) / 1000.0);
    run.lastMs = now;
    // A hidden tab gets no frames: coming back must not fast-forward the game.
    if (dt > 0.1f) dt = 0.1f;
    if (run.frame == 0 || run.window.fixedStep) dt = GameSession::kHeadlessFrameTime;
    run.frame += StepDrawn(run.session, run.options, run.window.frames, run.frame, dt, run.window.speed);
    ink::Window::Present();
    run.session.trace().Flush();  // the page may read the trace file at any frame
}
#endif

}  // namespace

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
    run->options = sessionOptions;
    run->options.headless = false;
    run->window = w;
    if (!run->session.Boot(run->options, error)) {
        std::fprintf(stderr, "inklegion: %s\n", error.c_str());
        return 2;
    }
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
        for (int64_t f = 0; !RunOver(session, options, w.frames, f);) {
            if (!ink::Window::PumpEvents()) break;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A long stall (a dragged window, a debugger) must not fast-forward the game.
            if (dt > 0.1f) dt = 0.1f;
            // A recorded run steps the game as a headless run does, one 1/60 s a
            // frame, so that its recording replays headless to the same end.
            if (f == 0 || w.fixedStep || options.recorder) dt = GameSession::kHeadlessFrameTime;
            f += StepDrawn(session, options, w.frames, f, dt, w.speed);
            if (!shotTaken && ((w.atFrame >= 0 && f > w.atFrame) || (w.atTime >= 0 && session.runTime() >= w.atTime))) {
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
