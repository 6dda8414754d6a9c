#pragma once
// Folds SDL's pointer events into the engine's one primary pointer (see
// engine/input/Input.h): the left mouse button and the first finger down both
// press, move and release it, in pixels with the origin at the bottom-left.
// Fingers report positions relative to the window (0..1) and the mouse in window
// points; both are mapped to drawable pixels, so high-DPI windows agree with
// Screen. Events SDL synthesises from the other device (mouse events made from
// touches, touches made from the mouse) are dropped, so one gesture never
// arrives twice. Needs no video subsystem: tests feed it events directly.
#include <cstdint>

#include "engine/core/Math.h"

union SDL_Event;

namespace ink {

class InputFold {
public:
    // windowSize: the window in points; drawableSize: its drawable in pixels.
    void Feed(const SDL_Event& event, Vec2 windowSize, Vec2 drawableSize);
    void Reset();

private:
    bool fingerDown_ = false;
    int64_t finger_ = 0;
};

}  // namespace ink
