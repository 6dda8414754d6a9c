/*
 * Checks how raw SDL mouse and touch events are folded into one stream of press, move and release
 * in drawable pixels counted from the bottom left. Hand-made events go through InputFold into the
 * global Input state, and Input::BeginFrame then makes them visible as the current frame. The
 * order is reset, feed, begin frame, read.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/render/InputFold.h"

using namespace ink;

namespace {

// A 540 x 960 point window whose drawable is twice as large (high DPI).
const Vec2 kWindow(540, 960);
// Unequal to the window size, so a conversion that forgot the pixel scale would miss by a factor
// of two.
const Vec2 kDrawable(1080, 1920);

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the coordinates must go into the member that matches the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touch;
    return e;
}

struct Seen {
    Input::EventKind kind;
    Vec2 position;
};

// Feeds the events, runs the input stage, and returns what the game's frame sees.
std::vector<Seen> Fold(const std::vector<SDL_Event>& events) {
    // Input is global and would still hold an earlier test's press. It is not reset afterwards, so
    // callers can go on to query the frame.
    Input::Reset();
    InputFold fold;
    for (const SDL_Event& e : events) fold.Feed(e, kWindow, kDrawable);
    Input::BeginFrame();
    std::vector<Seen> out;
    for (const auto& e : Input::frameEvents()) out.push_back({e.kind, e.position});
    return out;
}

void ExpectSame(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    // A fatal assertion leaves only this helper, so a caller must check the size again before
    // indexing.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_NEAR(a[i].position.x, b[i].position.x, 0.01f) << i;
        EXPECT_NEAR(a[i].position.y, b[i].position.y, 0.01f) << i;
    }
}

TEST(InputFold, AFingerAndTheMouseGiveTheSameEventsInBottomLeftDrawablePixels) {
    // The same gesture: press at the window's top-left quarter, drag right, lift.
    auto mouse = Fold({Mouse(SDL_MOUSEBUTTONDOWN, 135, 240), Mouse(SDL_MOUSEMOTION, 270, 240),
                       Mouse(SDL_MOUSEBUTTONUP, 405, 240)});
    // Touch positions are fractions of the window: 0.25 of 540 x 960 is the mouse's 135, 240.
    auto finger = Fold({Finger(SDL_FINGERDOWN, 0.25f, 0.25f), Finger(SDL_FINGERMOTION, 0.5f, 0.25f),
                        Finger(SDL_FINGERUP, 0.75f, 0.25f)});
    ExpectSame(mouse, finger);
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].kind, Input::EventKind::Down);
    EXPECT_EQ(mouse[1].kind, Input::EventKind::Move);
    EXPECT_EQ(mouse[2].kind, Input::EventKind::Up);
    // A quarter down from the top is three quarters up from the bottom, in pixels.
    EXPECT_NEAR(mouse[0].position.x, 270, 0.01f);
    // 240 points down is 480 pixels, and 1920 - 480 = 1440.
    EXPECT_NEAR(mouse[0].position.y, 1440, 0.01f);
}

TEST(InputFold, TheFrameSeesPressHoldAndReleaseAsThePrimaryButton) {
    Fold({Finger(SDL_FINGERDOWN, 0.5f, 0.5f)});
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_NEAR(Input::mousePosition().y, 960, 0.01f);
    InputFold fold;
    // Clears the press that Fold left held above, which would otherwise mix with the tap.
    Input::Reset();
    fold.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 950), kWindow, kDrawable);
    fold.Feed(Mouse(SDL_MOUSEBUTTONUP, 10, 950), kWindow, kDrawable);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown()) << "a tap within one frame is a press and a release";
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
    // 950 points down is 1900 pixels, which leaves 20 from the bottom.
    EXPECT_NEAR(Input::mousePosition().y, 20, 0.01f);
}

TEST(InputFold, SynthesisedEventsOtherButtonsAndSecondFingersAreDropped) {
    auto seen = Fold({
        Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),   // mouse made from a touch
        Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID),                   // touch made from the mouse
        Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT),                     // not the primary button
        Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1),                                      // the primary finger
        Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2),                                      // a second finger
        Finger(SDL_FINGERMOTION, 0.8f, 0.8f, 2),
        Finger(SDL_FINGERUP, 0.9f, 0.9f, 2),
        Finger(SDL_FINGERUP, 0.6f, 0.5f, 1),
    });
    // Only the primary finger's press and release remain. Keeping the synthesised events would
    // count one gesture twice, and the second finger's lift would end the press early, at x = 972.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, Input::EventKind::Down);
    EXPECT_NEAR(seen[0].position.x, 540, 0.01f);
    EXPECT_EQ(seen[1].kind, Input::EventKind::Up);
    // 0.6 * 1080 = 648, the place where the first finger lifted.
    EXPECT_NEAR(seen[1].position.x, 648, 0.01f);
}

}  // namespace
