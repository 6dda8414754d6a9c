/*
 * Owns the single SDL window together with its OpenGL context and GPU device, all held in one
 * state object that the static Window functions share. Open chooses drivers, tries two kinds of
 * context in turn and creates the device once one of them works; Close takes these down again. In
 * between, PumpEvents passes pointer input and pause changes on, and Present swaps the buffers and
 * sleeps until the next frame is due. WritePng stands apart from that state and needs no open
 * window.
 */
#include "engine/render/Window.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/input/Input.h"
#include "engine/render/GLApi.h"
#include "engine/render/GLDevice.h"
#include "engine/render/InputFold.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

namespace ink {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GLDevice> device;
    InputFold fold;
    // Performance counter value at which the next frame is due; 0 means no schedule has started.
    Uint64 nextFrame = 0;
    int appliedSleep = 0;
    // False until a sleep setting has been applied to this window, so the initial value of
    // appliedSleep is not mistaken for a real one.
    bool sleepApplied = false;
};
WindowState& S() {
    static WindowState s;
    return s;
}

// A variable that is set but empty counts as absent.
bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A sound server, or an ALSA playback device.
bool HasSoundOutput() {
    if (HasEnv("PULSE_SERVER")) return true;
    namespace fs = std::filesystem;
    // With an error code these filesystem calls do not throw on a missing path; a missing /dev/snd
    // simply gives an empty loop.
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        std::string name = entry.path().filename().string();
        // ALSA names its PCM devices like pcmC0D0p for playback and pcmC0D0c for capture, so the
        // last letter rules out machines that can only record.
        if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p') return true;
    }
    return false;
}

void UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(S().window, &w, &h);
    // A zero size, as a minimised window may report, keeps the last usable one.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void ReportPause(bool paused) {
    // The window can be open while no engine exists, and the pause is then dropped.
    if (Engine* engine = Engine::CurrentOrNull()) engine->ReportApplicationPause(paused);
}

void ApplySleepSetting() {
    int want = Time::sleepTimeout();
    // Present calls this every frame, so SDL is told only when the setting changes.
    if (S().sleepApplied && want == S().appliedSleep) return;
    S().sleepApplied = true;
    S().appliedSleep = want;
    if (want == Time::kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

struct ContextKind {
    int profile, major, minor;
    bool es;
};

// Also cleans up a half-built attempt in Open, where the context may still be null. The device
// must be gone before this runs, because releasing it needs the context.
void DestroyWindow() {
    WindowState& s = S();
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
}

}  // namespace

void Window::ChooseDrivers() {
#ifdef __EMSCRIPTEN__
    return;  // the browser has one video and one audio driver
#endif
    if (!HasEnv("SDL_VIDEODRIVER") && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!HasEnv("SDL_AUDIODRIVER") && !HasSoundOutput()) setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool Window::IsOpen() { return S().window != nullptr; }

bool Window::IsGles() { return S().window && gl::IsEs(); }

std::string Window::videoDriver() {
    if (!S().window) return {};
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    WindowState& s = S();
    if (s.window) {
        error = "the window is already open";
        return false;
    }
    // SDL reads the driver variables when a subsystem starts, so they must be in place before
    // SDL_InitSubSystem.
    ChooseDrivers();
    // Each device reports once; InputFold merges mouse and fingers itself.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display (") + SDL_GetError() +
                "); run with --headless, or set SDL_VIDEODRIVER=offscreen";
        return false;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const ContextKind desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
    // The second entry is the fallback when the preferred kind cannot be had.
    const ContextKind kinds[] = {options.preferGles ? es : desktop, options.preferGles ? desktop : es};
    std::string lastError = "no attempt made";
    for (const ContextKind& k : kinds) {
        // GL attributes are global to SDL and outlast a failed attempt, so each one starts from
        // the defaults. They must be set before the window is created, since they decide its pixel
        // format.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
        if (!s.window) {
            lastError = SDL_GetError();
            continue;
        }
        s.context = SDL_GL_CreateContext(s.window);
        if (!s.context || SDL_GL_MakeCurrent(s.window, s.context) != 0) {
            // The message is read before DestroyWindow, whose own SDL calls could replace it.
            lastError = SDL_GetError();
            // The window goes too, as it was created for this profile's attributes. Clearing its
            // pointer also lets the check after the loop recognise that every attempt failed.
            DestroyWindow();
            continue;
        }
        gl::SetEs(k.es);
        std::string loadError;
        // Runs after SDL_GL_MakeCurrent because GL functions are looked up for a current context.
        if (!gl::Load(loadError)) {
            lastError = loadError;
            DestroyWindow();
            continue;
        }
        break;
    }
    if (!s.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "cannot get an OpenGL 3.3 or OpenGL ES 3.0 context (" + lastError +
                "); update the graphics driver or run with --headless";
        return false;
    }
    // Without vsync (or when the driver refuses it) Present paces by sleeping.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    UpdateScreenSize();
    if (options.fullscreen) {
        // Without a window manager (a bare X server) the full-screen request is
        // never carried out, yet SDL reports the desktop's size. The surface the
        // context was made on tells the real size (its first viewport): draw at
        // that size, and let SDL know, so nothing is drawn off the real window.
        GLint viewport[4] = {0, 0, 0, 0};
        gl::GetIntegerv(GL_VIEWPORT, viewport);
        if (viewport[2] > 0 && viewport[3] > 0 &&
            (viewport[2] != Screen::width() || viewport[3] != Screen::height())) {
            SDL_SetWindowFullscreen(s.window, 0);
            SDL_SetWindowSize(s.window, viewport[2], viewport[3]);
            // Set directly from the viewport instead of asking SDL again, whose answer was the
            // wrong one here.
            Screen::SetSize(viewport[2], viewport[3]);
        }
    }
    // Created only now that a context is current and the GL functions are loaded. The active
    // pointer does not own the device; s.device does.
    s.device = std::make_unique<GLDevice>();
    RenderDevice::SetActive(s.device.get());
    // Input, pacing and sleep state may be left over from an earlier window, so all three start
    // afresh.
    s.fold.Reset();
    s.nextFrame = 0;
    s.sleepApplied = false;
    ApplySleepSetting();
    return true;
}

// Empties the whole queue even after a close request, so the events behind it are still handled.
// The window itself stays until Close. The result covers only this call's events, so the caller
// has to act on the false it gets.
bool Window::PumpEvents() {
    WindowState& s = S();
    if (!s.window) return false;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        // Background and foreground: phones send the app events (and lose focus),
        // desktops minimise, hide and restore the window.
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
            ReportPause(e.type == SDL_APP_WILLENTERBACKGROUND);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) ReportPause(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) ReportPause(false);
#if defined(__ANDROID__) || defined(__IPHONEOS__)
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReportPause(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ReportPause(false);
#endif
            continue;
        }
        // Mouse positions come in window points while Screen counts drawable pixels, and the two
        // differ on high-density displays, so the fold gets both sizes. Asking per event takes in
        // a resize from earlier in the same batch.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(s.window, &ww, &wh);
        s.fold.Feed(e, Vec2(ww, wh), Vec2(Screen::width(), Screen::height()));
    }
    return open;
}

void Window::Present() {
    WindowState& s = S();
    if (!s.window) return;
    SDL_GL_SwapWindow(s.window);
    if (s.device) s.device->OnPresented();
    ApplySleepSetting();
#ifdef __EMSCRIPTEN__
    return;  // the browser paces frames (requestAnimationFrame); sleeping would only block it
#endif
    int fps = Time::targetFrameRate();
    // Zero or a negative rate means no limit from here; vsync may still hold the swap.
    if (fps <= 0) return;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 period = freq / static_cast<Uint64>(fps);
    Uint64 now = SDL_GetPerformanceCounter();
    // Deadlines advance by whole periods; a frame that ran late starts a new schedule.
    if (s.nextFrame == 0 || now > s.nextFrame + period) s.nextFrame = now;
    // With a counter of 1,000,000 ticks a second and 60 fps, the period is 16,666 ticks. A first
    // call at 5,000 sets the deadline to 21,666 and sleeps 16 ms.
    s.nextFrame += period;
    if (now < s.nextFrame) {
        // Rounds down, so the sleep asked for never exceeds the time left. The lost fraction does
        // not add up, because the next deadline is counted from this one and not from the wake-up.
        Uint64 ms = (s.nextFrame - now) * 1000 / freq;
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
}

void Window::Finish() {
    if (S().window) gl::Finish();
}

bool Window::SaveScreenshot(const std::string& pngFile, std::string& error) {
    WindowState& s = S();
    if (!s.window || !s.device) {
        error = "no window is open";
        return false;
    }
    // Between render and Present the frame is already there and is read as it stands; otherwise
    // one is rendered first, which needs a running engine.
    if (!s.device->frameDrawn()) {
        RenderSystem* rs = RenderSystem::Current();
        if (!rs) {
            error = "nothing to draw: no engine is running";
            return false;
        }
        s.device->RenderFrame(*rs);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!s.device->ReadFrame(rgba, w, h, error)) return false;
    return WritePng(pngFile, rgba.data(), w, h, error);
}

void Window::Close() {
    WindowState& s = S();
    if (!s.window) return;
    // Withdrawn before the device is destroyed, so the active pointer never refers to a dead
    // object.
    RenderDevice::SetActive(nullptr);
    s.device.reset();  // needs the context current
    DestroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (s.sleepApplied) SDL_EnableScreenSaver();
    s.sleepApplied = false;
}

bool WritePng(const std::string& file, const unsigned char* rgba, int width, int height, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "wb");
    if (!rw) {
        error = "cannot write " + file + ": " + SDL_GetError();
        return false;
    }
    // The encoder takes a plain function pointer and a void pointer, so the callback cannot
    // capture anything; the file and the result travel through this struct.
    struct Sink {
        SDL_RWops* rw;
        bool ok = true;
    } sink{rw};
    auto write = [](void* ctx, void* data, int size) {
        auto* k = static_cast<Sink*>(ctx);
        // The callback has no return value to stop the encoder with, so a short write is
        // remembered in ok and checked at the end.
        if (size > 0 && SDL_RWwrite(k->rw, data, 1, static_cast<size_t>(size)) != static_cast<size_t>(size)) k->ok = false;
    };
    // Four bytes per pixel with no padding between rows: a width of 540 gives a stride of 2160
    // bytes.
    int ok = stbi_write_png_to_func(write, &sink, width, height, 4, rgba, width * 4);
    // Closing may flush buffered data, so a failure here also means an incomplete file.
    if (SDL_RWclose(rw) != 0) sink.ok = false;
    if (!ok || !sink.ok) {
        error = "cannot write " + file + " (disk full or not writable)";
        return false;
    }
    return true;
}

}  // namespace ink
