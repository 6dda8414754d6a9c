/*
 * Queues pointer events, runs whole engine frames and checks who gets each press: a button, a
 * pointer handler or the game. The fixture stacks a small modal button over a larger normal one,
 * each with a click counter. Events go in as screen pixels and take effect when a frame runs; the
 * counters, the button state and gameSawPress are read afterwards. Hiding, blocking or disabling
 * parts of the modal window then shows which layer the press reaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "tests/engine/ui/UITestScene.h"

using namespace ink;
using namespace inktest;

namespace {

// A normal-layer screen with a big button in the middle, and a modal window whose
// button overlaps it; clicks are counted per button.
struct Dispatch : ::testing::Test {
    // Members are built in this order: the engine first, before any canvas exists, and the
    // counters ahead of the buttons whose listeners point to them.
    Engine engine;
    Canvas* normal = MakeCanvas("normal", CanvasLayer::Normal);
    Canvas* modal = MakeCanvas("modal", CanvasLayer::Modal);
    int underClicks = 0, overClicks = 0;
    Button* under = MakeButton("under", normal->gameObject(), {0, 0}, {600, 600}, &underClicks);
    GameObject* window = MakeRect("window", modal->gameObject(), {0, 0}, {1080, 1920});
    // Spans 0 to 200 on both axes, inside the lower button's -300 to 300. So (100, 100) lies on
    // both buttons and (-200, -200) on the lower one alone.
    Button* over = MakeButton("over", *window, {100, 100}, {200, 200}, &overClicks);

    // Whether game code saw a press during the frame.
    bool gameSawPress = false;
    void Tap(Vec2 canvasPoint) {
        Input::Queue(Input::EventKind::Down, ScreenOf(canvasPoint));
        Input::Queue(Input::EventKind::Up, ScreenOf(canvasPoint));
        Frame();
    }
    // Reads the press after the frame, once the UI has had its chance to take it. The flag is
    // overwritten by each frame, so check it before running another.
    void Frame() {
        engine.RunFrame(1.0f / 60);
        gameSawPress = Input::GetMouseButtonDown();
    }
};

TEST_F(Dispatch, TopLayerButtonTakesTheClickAndTheGameDoesNotSeeThePress) {
    Tap({100, 100});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    EXPECT_FALSE(gameSawPress);
    EXPECT_FALSE(Input::GetMouseButtonUp());
    Tap({-200, -200});  // outside the modal button, on the normal one
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(overClicks, 1);
}

TEST_F(Dispatch, PressesGoThroughWhatCannotBeHit) {
    struct Case {
        const char* what;
        std::function<void(Dispatch&)> hide;
    } cases[] = {
        {"group alpha 0", [](Dispatch& d) { d.window->AddComponent<CanvasGroup>()->alpha = 0; }},
        {"group not blocking", [](Dispatch& d) { d.window->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"inactive window", [](Dispatch& d) { d.window->SetActive(false); }},
        {"disabled canvas", [](Dispatch& d) { d.modal->SetEnabled(false); }},
        {"no raycast target", [](Dispatch& d) { d.over->gameObject().GetComponent<Image>()->raycastTarget = false; }},
    };
    for (const Case& c : cases) {
        Dispatch* d = this;
        // Each case on a fresh copy of the modal window.
        Destroy(*window);
        Frame();
        window = MakeRect("window", modal->gameObject(), {0, 0}, {1080, 1920});
        over = MakeButton("over", *window, {100, 100}, {200, 200}, &overClicks);
        // The canvas outlives the case that disables it; the other changes vanish with the rebuilt
        // window.
        modal->SetEnabled(true);
        underClicks = overClicks = 0;
        c.hide(*d);
        Tap({100, 100});
        EXPECT_EQ(overClicks, 0) << c.what;
        EXPECT_EQ(underClicks, 1) << c.what;
    }
}

TEST_F(Dispatch, AGroupBetweenZeroAndOneStillTakesPresses) {
    window->AddComponent<CanvasGroup>()->alpha = 0.05f;
    Tap({100, 100});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
}

TEST_F(Dispatch, APictureOverAButtonBlocksItWithoutTakingThePress) {
    // A full-screen picture on the modal layer: nothing clicks and the game sees the press.
    window->AddComponent<Image>();
    // With its button off, the bare picture is topmost at (0, 0), a point the normal button also
    // covers.
    over->gameObject().SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(gameSawPress);
}

TEST_F(Dispatch, PressedFeedbackWhileHeldAndNoClickWhenReleasedElsewhere) {
    Input::Queue(Input::EventKind::Down, ScreenOf({100, 100}));
    Frame();
    EXPECT_TRUE(over->isPressed());
    EXPECT_EQ(over->currentTint(), over->pressedColor);
    EXPECT_EQ(UISystem::Get().pressedButton(), over);
    EXPECT_FALSE(Input::GetMouseButton());  // the hold is the UI's too
    Input::Queue(Input::EventKind::Move, ScreenOf({-300, -300}));
    Frame();
    EXPECT_FALSE(over->isPressed());  // slid off: feedback off
    Input::Queue(Input::EventKind::Up, ScreenOf({-200, -200}));  // released over the other button
    Frame();
    EXPECT_EQ(overClicks, 0);
    // The lower button gets no click either, because the press did not begin on it.
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(over->currentTint(), Color::White());
}

TEST_F(Dispatch, NonInteractableButtonSwallowsThePressButDoesNotClick) {
    struct Case {
        const char* what;
        std::function<void(Dispatch&)> block;
    } cases[] = {
        {"interactable off", [](Dispatch& d) { d.over->interactable = false; }},
        {"group not interactable", [](Dispatch& d) { d.window->AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        c.block(*this);
        Tap({100, 100});
        EXPECT_EQ(overClicks, 0) << c.what;
        EXPECT_EQ(underClicks, 0) << c.what;
        EXPECT_FALSE(gameSawPress) << c.what;
        EXPECT_EQ(over->currentTint(), over->disabledColor) << c.what;
        // Only the second case adds a group. Both blocks are undone so that each case tests one
        // cause alone.
        over->interactable = true;
        if (auto* g = window->GetComponent<CanvasGroup>()) DestroyImmediate(g);
    }
}

TEST_F(Dispatch, AListenerThatHidesItsWindowDuringTheClickIsSafe) {
    // Clears the list it is being called from, itself and the counting listener included, and
    // hides its own button mid-click.
    over->onClick.AddListener([this] {
        window->SetActive(false);
        over->onClick.RemoveAllListeners();
    });
    Tap({100, 100});
    Tap({100, 100});
    EXPECT_EQ(overClicks, 1);  // the second tap lands on the normal button
    // With the counting listener gone, overClicks would stay 1 even if the hidden button were hit;
    // this count is what shows where the second tap went.
    EXPECT_EQ(underClicks, 1);
}

TEST_F(Dispatch, PressesOffEveryButtonReachTheGame) {
    // The window's rectangle covers this point too, but it has no graphic, so nothing there stops
    // the press.
    Tap({-500, 900});
    EXPECT_TRUE(gameSawPress);
    EXPECT_EQ(underClicks + overClicks, 0);
}

TEST_F(Dispatch, ReceiverListenersAreRemovedByTheSamePair) {
    struct Screen {
        int n = 0;
        void OnStart() { ++n; }
        // The step of 100 tells the two methods apart: removing the wrong one would leave 100
        // after the tap instead of 1.
        void OnOther() { n += 100; }
    } screen;
    over->onClick.AddListener(&screen, &Screen::OnStart);
    over->onClick.AddListener(&screen, &Screen::OnOther);
    over->onClick.RemoveListener(&screen, &Screen::OnOther);
    Tap({100, 100});
    EXPECT_EQ(screen.n, 1);
    over->onClick.RemoveListener(&screen, &Screen::OnStart);
    Tap({100, 100});
    EXPECT_EQ(screen.n, 1);
    EXPECT_EQ(overClicks, 2);
}

TEST_F(Dispatch, ScriptedClicksFindTheButtonByWindowAndPath) {
    GameObject* win = MakeRect("Win_MainWindow", modal->gameObject(), {0, 0}, {10, 10});
    GameObject* root = MakeRect("Root", *win, {0, 0}, {10, 10});
    int starts = 0;
    MakeButton("btnStart", *root, {-400, -800}, {10, 10}, &starts);
    std::string error;
    // The first path part names the window without its Win_ prefix and the rest is a child path.
    // The click is immediate: no frame or pointer event is needed.
    EXPECT_TRUE(UI::ClickButtonAt("MainWindow/Root/btnStart", error)) << error;
    EXPECT_EQ(starts, 1);
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"MainWindow", "expected"},
        {"GameOverWindow/btnNext", "no open window named \"Win_GameOverWindow\""},
        {"MainWindow/Root/btnNext", "has no child \"Root/btnNext\""},
        {"MainWindow/Root", "is not a button"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UI::ClickButtonAt(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    win->SetActive(false);
    EXPECT_FALSE(UI::ClickButtonAt("MainWindow/Root/btnStart", error));
    EXPECT_EQ(starts, 1);
}

// Records the order of the calls and the latest position, which arrives in screen pixels.
struct DragRecorder : PointerHandler {
    std::vector<std::string> seen;
    Vec2 last{0, 0};
    void OnPointerDown(const PointerEvent& e) override { seen.push_back("down"), last = e.position; }
    void OnDrag(const PointerEvent& e) override { seen.push_back("drag"), last = e.position; }
    void OnPointerUp(const PointerEvent& e) override { seen.push_back("up"), last = e.position; }
};

TEST_F(Dispatch, PointerHandlersFollowTheirPressAndTakeIt) {
    GameObject* handle = MakeRect("handle", *window, {-300, 500}, {100, 100});
    // The image gives the handle something to hit; a bare rectangle lets presses through.
    handle->AddComponent<Image>();
    auto* rec = handle->AddComponent<DragRecorder>();
    Input::Queue(Input::EventKind::Down, ScreenOf({-300, 500}));
    Frame();
    EXPECT_FALSE(gameSawPress);
    Input::Queue(Input::EventKind::Move, ScreenOf({0, 0}));  // far off the element: still its drag
    Input::Queue(Input::EventKind::Up, ScreenOf({0, 0}));
    Frame();
    // Move and release come in one frame, yet both are delivered, in the order queued.
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(rec->last, ScreenOf({0, 0}));
    EXPECT_EQ(underClicks, 0);
}

}  // namespace
