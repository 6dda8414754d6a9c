#pragma once
// The primary pointer (a finger, or the mouse's left button) as game code sees it:
// pressed this frame, released this frame, held, and its screen position in
// pixels with the origin at the bottom-left. Platform code (SDL) or an input
// script queues raw events; they take effect at the start of the next frame, in
// order, so a press and a release queued for one frame are both seen that frame.
#include <vector>

#include "engine/core/Math.h"

namespace ink {

class Input {
public:
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static bool GetMouseButton(int button = 0);
    static Vec3 mousePosition();  // z is 0

    enum class EventKind { Down, Move, Up };
    struct Event {
        EventKind kind;
        Vec2 position;  // pixels, origin bottom-left
    };
    // Queue an event for the next frame.
    static void Queue(EventKind kind, Vec2 position);
    // Applies the queued events (the Engine calls this first thing in a frame).
    static void BeginFrame();
    // The UI calls this when it took this frame's press (it landed on a button):
    // game code then sees no press this frame and no hold until the next press.
    static void ConsumePress();
    // Events applied in the current frame, in order (the UI reads them).
    static const std::vector<Event>& frameEvents();
    static void Reset();
};

// The size of the screen in pixels (540 x 960 headless).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace ink
