#pragma once
// The game window: one SDL window with an OpenGL 3.3 core context (or GLES 3.0
// where desktop GL is missing), the GPU renderer, SDL's pointer events fed to
// Input, frame pacing and screenshots. Headless runs never call Open, so they
// never touch SDL video or GL.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY) Open picks SDL's offscreen
// video driver, and without a sound output SDL's dummy audio driver, unless the
// environment already names a driver; it does so quietly.
//
// A frame of the window runner:
//   Window::PumpEvents()  (false: the player closed the window)
//   engine.RunFrame(dt)   (renders through the window's device)
//   Window::SaveScreenshot(...) when wanted: reads the frame just drawn
//   Window::Present()     (shows it, then waits for the target frame rate)
#include <string>

namespace ink {

struct WindowOptions {
    int width = 540;   // points; portrait by default
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    // Try OpenGL ES 3.0 (the phones' API) before desktop GL 3.3: checks on a
    // desktop that the renderer runs as it will on a phone.
    bool preferGles = false;
    std::string title = "Ink Legion";
};

class Window {
public:
    // False, with a message a player understands, when no window or GL context
    // can be had (the caller exits with it).
    static bool Open(const WindowOptions& options, std::string& error);
    static bool IsOpen();
    // Handles pending window and pointer events; false once the window is closed.
    static bool PumpEvents();
    // Shows the drawn frame and paces to Time::targetFrameRate (when positive),
    // and applies Time::sleepTimeout (kNeverSleep keeps the screen on).
    static void Present();
    // Waits until the GPU has finished every command submitted so far (a
    // benchmark's frame then includes rasterisation, which a swap that does not
    // block leaves to later).
    static void Finish();
    // Writes what the window shows as a PNG. Call between the frame's render and
    // Present; called at another time it draws the current scene first.
    static bool SaveScreenshot(const std::string& pngFile, std::string& error);
    static void Close();

    // Sets SDL's video and audio drivers for a machine without a display or a
    // sound output (Open calls it; audio code that starts first may too).
    static void ChooseDrivers();
    // Whether the context is OpenGL ES.
    static bool IsGles();
    // The video driver in use ("x11", "offscreen", ...), empty when closed.
    static std::string videoDriver();
};

// Writes RGBA rows (top row first) as a PNG file. False with the reason.
bool WritePng(const std::string& file, const unsigned char* rgba, int width, int height, std::string& error);

}  // namespace ink
