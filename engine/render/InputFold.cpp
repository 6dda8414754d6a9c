/*
 * Turns SDL mouse and touch events into queued Down, Move and Up events for a single pointer. Feed
 * selects by event type, filters, converts the position and queues the result. The finger
 * remembered between calls decides which touch events count.
 */
#include "engine/render/InputFold.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace ink {

// Forgets a held finger without queueing an Up; its later motion and up events are then dropped.
void InputFold::Reset() {
    fingerDown_ = false;
    finger_ = 0;
}

void InputFold::Feed(const SDL_Event& e, Vec2 win, Vec2 px) {
    // Scales, then flips y: with a 400x300 window and an 800x600 drawable, (100, 50) becomes (200,
    // 500). A zero window size uses scale 1 to avoid dividing by zero.
    auto fromPoints = [&](float x, float y) {
        float sx = win.x > 0 ? px.x / win.x : 1.0f, sy = win.y > 0 ? px.y / win.y : 1.0f;
        return Vec2(x * sx, px.y - y * sy);
    };
    auto fromUnit = [&](float x, float y) { return Vec2(x * px.x, px.y - y * px.y); };

    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Input::Queue(e.type == SDL_MOUSEBUTTONDOWN ? Input::EventKind::Down : Input::EventKind::Up,
                         fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::Queue(Input::EventKind::Move, fromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return;
        case SDL_FINGERDOWN:
            // While one finger is held, a second cannot press again.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_) return;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            Input::Queue(Input::EventKind::Down, fromUnit(e.tfinger.x, e.tfinger.y));
            return;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerDown_ || e.tfinger.fingerId != finger_) return;
            Input::Queue(Input::EventKind::Move, fromUnit(e.tfinger.x, e.tfinger.y));
            return;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerDown_ || e.tfinger.fingerId != finger_) return;
            // A finger still resting is not adopted now; the pointer needs a new finger-down.
            fingerDown_ = false;
            Input::Queue(Input::EventKind::Up, fromUnit(e.tfinger.x, e.tfinger.y));
            return;
        default: return;
    }
}

}  // namespace ink
