#pragma once
// The windowed run: a desktop window or the browser's canvas (the mouse as the
// finger), real frame times paced to the target frame rate (or fixed ones, faster
// than real time when asked), optional screenshot.
#include <string>

#include "app/GameSession.h"

namespace inkapp {

struct WindowRunOptions {
    bool fullscreen = false;
    // Every frame steps the game 1/60 s, as a headless run does (the same seed and
    // input then give the headless run's trace), whatever the frame took.
    bool fixedStep = false;
    // Game frames run for each frame drawn (with fixedStep): the frames between
    // two drawn ones are stepped as headless frames, without the renderer.
    int speed = 1;
    int64_t frames = -1;  // -1: until the window closes
    std::string screenshot;
    int64_t atFrame = -1;
    double atTime = -1;
};

// Returns the process exit code.
int RunWindowed(const SessionOptions& session, const WindowRunOptions& window);

}  // namespace inkapp
