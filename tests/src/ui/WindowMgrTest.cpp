/*
 * Checks the window manager through its visible effects: hook order, the open list, object
 * activity, sibling order, masks and log lines. Each test gets a new WindowWorld, opens or closes
 * windows by type or by name, and steps frames only where an animation or a deferred destruction
 * has to progress. Assertions made without stepping frames therefore also pin down what must
 * happen inside the call itself. Timings follow from the fixture's 1/60 s frame, so 6 frames are
 * 0.1 s and 30 are 0.5 s.
 */
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "src/ui/MaskItemView.h"
#include "src/ui/UIRootTwoD.h"
#include "src/ui/WindowInfo.h"
#include "src/ui/WindowMgr.h"
#include "tests/src/ui/WindowFixture.h"

namespace wintest {
namespace {

using Strings = std::vector<std::string>;
WindowMgr& Mgr() { return WindowMgr::Instance(); }

TEST_F(WindowWorld, OpenShowsTheWindowOnItsCanvasRunningTheHooksInOrderOnce) {
    Mgr().OpenWindow<Plain>();
    ink::GameObject* go = WindowObject("Plain");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Win_Plain");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform().parent(), UIRootTwoD::Instance()->normalCanvas);
    // With no open animation, OnOpen runs inside the call, after InitMsg, visible.
    EXPECT_EQ(CallsOf("Plain"), (Strings{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen(visible)"}));
    EXPECT_EQ(Mgr().openList(), Strings{"Plain"});

    Mgr().OpenWindow<Plain>();  // already open: nothing
    EXPECT_EQ(CallsOf("Plain").size(), 4u);
    EXPECT_EQ(Mgr().openList(), Strings{"Plain"});

    // Emptied so that the next comparison sees just the close hooks; otherwise the four opening
    // hooks would come first in the list.
    Calls().clear();
    Mgr().CloseWindow<Plain>();
    EXPECT_EQ(CallsOf("Plain"), (Strings{"ClearMsg", "OnPreClose", "OnClose"}));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(Mgr().openList().empty());

    Calls().clear();
    Mgr().OpenWindow<Plain>();  // the same object again: controls are not looked up twice
    EXPECT_EQ(WindowObject("Plain"), go);
    EXPECT_EQ(CallsOf("Plain"), (Strings{"OnPreOpen", "InitMsg", "OnOpen(visible)"}));
}

// Closing looks the window up, and the lookup creates it. InitCtrl therefore runs, while the open
// and close hooks stay silent because the window was not open.
TEST_F(WindowWorld, ClosingAWindowNeverOpenedCreatesItHiddenAndDoesNothingElse) {
    Mgr().CloseWindow("Plain");
    BaseWindow* window = Mgr().GetWindow("Plain");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->gameObject().activeSelf());
    EXPECT_FALSE(window->hasOpen);
    EXPECT_EQ(CallsOf("Plain"), Strings{"InitCtrl"});
}

TEST_F(WindowWorld, OpeningAGroupedWindowClosesItsGroupWithTheCloseAnimation) {
    Mgr().OpenWindow<Plain>();
    Mgr().OpenWindow<GroupA>();
    Mgr().OpenWindow<GroupB>();
    BaseWindow* a = Mgr().GetWindow("GroupA");
    // GroupA fades out over 0.3 s: closing, still visible, OnClose only at the end.
    EXPECT_FALSE(a->hasOpen);
    EXPECT_TRUE(a->gameObject().activeSelf());
    // The open list drops a window when its close begins, not when its animation ends, so GroupA
    // is gone from it while its object is still active.
    EXPECT_EQ(Mgr().openList(), (Strings{"Plain", "GroupB"}));
    // 6 frames are 0.1 s of the 0.3 s fade, so alpha has to lie strictly between the ends. The 14
    // more below bring it to 20 frames, about 0.33 s, just past the end.
    Run(6);
    EXPECT_GT(a->canvasGroup->alpha, 0.0f);
    EXPECT_LT(a->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(CallsOf("GroupA").back(), "OnPreClose");
    Run(14);
    EXPECT_EQ(CallsOf("GroupA").back(), "OnClose");
    EXPECT_FALSE(a->gameObject().activeSelf());
    // Group 0 is no group: Plain stayed open throughout.
    EXPECT_TRUE(Mgr().GetWindow("Plain")->hasOpen);

    // GroupB is the one window of group 3 still open. The list is read without running a frame, so
    // it must leave at once.
    Mgr().CloseGroupWindow(3);
    EXPECT_EQ(Mgr().openList(), Strings{"Plain"});
}

TEST_F(WindowWorld, ReopeningDuringTheCloseAnimationKillsItSoOnCloseNeverRuns) {
    Mgr().OpenWindow<GroupA>();
    Mgr().CloseWindow<GroupA>();
    // 5 frames are about 0.08 s, which leaves the fade unfinished and alpha below 1 when the
    // window is reopened.
    Run(5);
    Mgr().OpenWindow<GroupA>();
    BaseWindow* a = Mgr().GetWindow("GroupA");
    EXPECT_EQ(a->canvasGroup->alpha, 1.0f);
    // Half a second is longer than the whole fade. A close tween that survived the reopening would
    // have finished by now, lowering alpha, hiding the window and calling OnClose.
    Run(30);
    EXPECT_TRUE(a->hasOpen);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->canvasGroup->alpha, 1.0f);
    for (const std::string& c : CallsOf("GroupA")) EXPECT_NE(c, "OnClose");
}

TEST_F(WindowWorld, EachMaskedWindowHasItsOwnMaskDirectlyUnderItAndFreedMasksAreReused) {
    Mgr().OpenWindow<Masked1>();
    Mgr().OpenWindow<Masked2>();
    BaseWindow* w1 = Mgr().GetWindow("Masked1");
    BaseWindow* w2 = Mgr().GetWindow("Masked2");
    ASSERT_NE(w1->mask, nullptr);
    ASSERT_NE(w2->mask, nullptr);
    ASSERT_NE(w1->mask, w2->mask);
    ASSERT_EQ(Mgr().maskItemViewList().size(), 2u);
    for (BaseWindow* w : {w1, w2}) {
        ink::GameObject* m = w->mask->ItemGO.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name(), "Mask");
        EXPECT_TRUE(m->activeSelf());
        EXPECT_EQ(m->transform().parent(), w->transform().parent());
        // The mask sits exactly one sibling below its window, so it covers what lies beneath
        // without covering the window itself.
        EXPECT_EQ(m->transform().GetSiblingIndex() + 1, w->transform().GetSiblingIndex());
        EXPECT_EQ(w->mask->State, UIMaskState::Use);
    }

    // Kept aside because closing clears the window's own mask pointer, while the view stays in the
    // manager's list for reuse.
    MaskItemView* freed = w1->mask;
    Mgr().CloseWindow<Masked1>();
    EXPECT_EQ(w1->mask, nullptr);
    EXPECT_EQ(freed->State, UIMaskState::None);
    EXPECT_FALSE(freed->ItemGO->activeSelf());
    EXPECT_EQ(w2->mask->State, UIMaskState::Use);

    // Reopened, Masked1 takes the freed mask back, now above Masked2.
    Mgr().OpenWindow<Masked1>();
    EXPECT_EQ(w1->mask, freed);
    EXPECT_EQ(Mgr().maskItemViewList().size(), 2u);
    EXPECT_EQ(freed->ItemGO->transform().GetSiblingIndex() + 1, w1->transform().GetSiblingIndex());
    EXPECT_GT(w1->transform().GetSiblingIndex(), w2->transform().GetSiblingIndex());
}

TEST_F(WindowWorld, AMaskedWindowReopenedDuringItsCloseAnimationKeepsItsOneMask) {
    Mgr().OpenWindow<Masked1>();
    BaseWindow* w = Mgr().GetWindow("Masked1");
    ASSERT_NE(w, nullptr);
    // The close animation is set on this window's info at run time, so that the close takes 0.3 s
    // and can be interrupted.
    w->windowInfo().closeAnimType = OpenAnimType::Scale;
    w->windowInfo().animTime = 0.3f;
    MaskItemView* first = w->mask;
    ASSERT_NE(first, nullptr);
    Mgr().CloseWindow<Masked1>();
    Run(3);  // the close animation is running
    Mgr().OpenWindow<Masked1>();
    EXPECT_EQ(w->mask, first);
    Run(30);
    // Counts masks that are both marked as used and actually shown; the comparison and the
    // activity check together add 0 or 1 per mask.
    auto inUse = [] {
        int n = 0;
        for (const auto& m : Mgr().maskItemViewList()) n += m->State == UIMaskState::Use && m->ItemGO->activeSelf();
        return n;
    };
    // Exactly one: 0 would mean the interrupted close still released the mask, 2 that the
    // reopening took another without giving back the first.
    EXPECT_EQ(inUse(), 1);

    Mgr().CloseWindow<Masked1>();
    Run(30);
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_EQ(inUse(), 0) << "a mask stayed shown after the final close";
}

TEST_F(WindowWorld, TheCloseAreaLiesUnderTheContentAndATapOnItClosesTheWindow) {
    Mgr().OpenWindow<Popup>();
    BaseWindow* popup = Mgr().GetWindow("Popup");
    EXPECT_EQ(popup->transform().parent(), UIRootTwoD::Instance()->tipCanvas);
    ink::GameObject* area = popup->emptyClose.get();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->name(), "EmptyClose");
    // Sibling 0 is drawn first and so lies below the rest of the popup; taps on the content reach
    // the content before this area.
    EXPECT_EQ(area->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(area->transform().parent(), &popup->transform());
    // A single listener, so one tap asks for one close.
    EXPECT_EQ(area->GetComponent<ink::Button>()->onClick.listenerCount(), 1u);
    ASSERT_TRUE(ink::UI::ClickButton(*area));
    EXPECT_FALSE(popup->hasOpen);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_TRUE(Mgr().openList().empty());
}

TEST_F(WindowWorld, APositionOpenRunsOnUnscaledTimeAndCallsOnOpenOnlyAtTheEnd) {
    // With the scale at 0, scaled time stands still, so the slide can only advance if its tween
    // uses unscaled time.
    ink::Time::SetTimeScale(0);
    Mgr().OpenWindow<Slide>();
    BaseWindow* slide = Mgr().GetWindow("Slide");
    EXPECT_EQ(slide->transform().localPosition(), ink::Vec3(0, -500, 0));
    EXPECT_EQ(CallsOf("Slide").back(), "InitMsg");
    Run(9);  // 0.15 s
    EXPECT_GT(slide->transform().localPosition().y, -500.0f);
    EXPECT_LT(slide->transform().localPosition().y, 40.0f);
    EXPECT_EQ(CallsOf("Slide").back(), "InitMsg");
    // 9 + 10 frames are about 0.317 s, just past the 0.3 s animation, so y has gone from -500 to
    // its resting 40.
    Run(10);  // past 0.3 s
    EXPECT_NEAR(slide->transform().localPosition().y, 40.0f, 1e-3f);
    EXPECT_EQ(CallsOf("Slide").back(), "OnOpen(visible)");
    EXPECT_FALSE(slide->tweener.IsActive());

    // The close plays the slide backwards, from 40 to -500, still with scaled time stopped; 19
    // frames again cover it.
    Mgr().CloseWindow<Slide>();
    Run(19);
    EXPECT_NEAR(slide->transform().localPosition().y, -500.0f, 1e-3f);
    EXPECT_EQ(CallsOf("Slide").back(), "OnClose");
    ink::Time::SetTimeScale(1);
}

TEST_F(WindowWorld, ACustomAnimationOpensAtOnceAndReportsItIsNotImplemented) {
    // No frame is run before the checks, so OnOpen must have been called inside OpenWindow.
    Mgr().OpenWindow<Custom>();
    EXPECT_EQ(CallsOf("Custom").back(), "OnOpen(visible)");
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "未实现"));
}

TEST_F(WindowWorld, WindowsThatCannotBeHadLogWhyOnceAndNullOnEveryUse) {
    struct Case {
        const char* name;
        const char* firstError;
    };
    for (const Case& c : {Case{"Missing", "无法获得窗口Missing资源！"},
                          Case{"NoScript", "预制上没有挂对应的脚本:NoScript"}}) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so the counts below belong to one window name.
        log.Clear();
        Mgr().OpenWindow(c.name);
        Mgr().OpenWindow(c.name);
        Mgr().CloseWindow(c.name);
        int first = 0, nulls = 0;
        for (const auto& line : log.lines()) {
            if (line.text == c.firstError) ++first;
            if (line.text == std::string("open window fail window is null ") + c.name) ++nulls;
        }
        // The specific reason appears on the first use alone, while all three uses, two opens and
        // a close, log the null window. The close shares the "open window fail" text, hence 3
        // rather than 2.
        EXPECT_EQ(first, 1);
        EXPECT_EQ(nulls, 3);
        EXPECT_TRUE(Mgr().openList().empty());
    }
}

TEST_F(WindowWorld, AnUnknownWindowTypeIsReportedWithTheTemplateName) {
    Mgr().OpenWindow("BadType");
    bool named = false;
    // Both the template name and the bad type value must stand in the same error line; finding
    // them in separate lines would not tell which template to correct.
    for (const auto& line : log.lines())
        if (line.level == ink::LogLevel::Error && line.text.find("Win_BadType") != std::string::npos &&
            line.text.find("Sideways") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

TEST_F(WindowWorld, ASecondUIRootDestroysItselfAndTheFirstStays) {
    UIRootTwoD* first = UIRootTwoD::Instance();
    ASSERT_NE(first, nullptr);
    ink::GameObject* second = ink::Instantiate(*ink::Resources::Load<ink::Prefab>("ui/Prefab/UIRoot"));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Info, " UIRoot2D Already Awaked !!! "));
    // The reference is taken while the second root still exists, and it reads as null once the
    // object is destroyed. One frame is enough for that destruction to take effect, and the raw
    // pointer is not used afterwards.
    ink::Ref<ink::GameObject> ref(second);
    Run(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
}

}  // namespace
}  // namespace wintest
