#pragma once
// The windowed run: a desktop window (the mouse as the finger), real frame times
// paced to the target frame rate, optional screenshot.
#include <string>

#include "app/GameSession.h"

namespace inkapp {

struct WindowRunOptions {
    bool fullscreen = false;
    int64_t frames = -1;  // -1: until the window closes
    std::string screenshot;
    int64_t atFrame = -1;
    double atTime = -1;
};

// Returns the process exit code.
int RunWindowed(const SessionOptions& session, const WindowRunOptions& window);

}  // namespace inkapp
