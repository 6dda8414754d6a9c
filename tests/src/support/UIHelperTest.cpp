/*
 * Exercises the small UI components on objects built by hand, without the game's windows. Some
 * react to frames (the flickering text, the counting number), one to the screen size at the moment
 * it is instantiated, and one to pointer events that the test passes in directly. The fixture's
 * engine supplies the frames, and expected values are worked out from elapsed time or from the
 * same screen-to-plane conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/support/Adapt.h"
#include "src/support/AnimText.h"
#include "src/support/DragUI.h"
#include "src/support/FlickerProxy.h"
#include "src/support/SupportComponents.h"

namespace {
constexpr float kFrame = 1.0f / 60;
struct UIHelpers : ::testing::Test {
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
    }
    ink::Engine engine;
};
}  // namespace

// Sixty frames are one second, so the alpha should be |sin 1.5|, about 0.997. Only alpha may
// change: the red channel keeps its 0.2.
TEST_F(UIHelpers, FlickerFadesTheTextWithTheSineOfOnePointFiveTimesTime) {
    ink::GameObject* go = ink::GameObject::Create("label");
    ink::Text* text = go->AddComponent<ink::Text>();
    text->color = ink::Color(0.2f, 0.4f, 0.6f, 1);
    go->AddComponent<FlickerProxy>();
    Run(60);
    EXPECT_NEAR(text->color.a, std::fabs(std::sin(1.5f)), 1e-3f);
    EXPECT_EQ(text->color.r, 0.2f);
    go->SetActive(false);  // re-enabling starts from clear again
    go->SetActive(true);
    Run(1);
    // One frame after re-enabling, the phase is 1.5 / 60 = 0.025, which shows that the time
    // restarted from zero instead of going on from one second.
    EXPECT_NEAR(text->color.a, std::sin(kFrame * 1.5f), 1e-4f);
}

TEST_F(UIHelpers, AdaptPicksTheScaleAndOffsetByTheScreensShape) {
    // The prefab names its component by the string "Adapt", so the type has to be registered
    // before the prefab is built.
    RegisterSupportComponents();
    const struct {
        int w, h;
        float scale;
        ink::Vec3 pos;
    } cases[] = {{768, 1024, 0.8f, {0, 10, 0}}, {540, 960, 1.0f, {0, 0, 0}}, {1125, 2436, 0.9f, {0, -20, 0}}};
    auto prefab = ink::Resources::PrefabFromJson(
        {{"kind", "prefab"}, {"name", "Title"}, {"components",
         {{{"type", "Adapt"}, {"ipadScale", 0.8}, {"baseScale", 1.0}, {"iphoneXScale", 0.9},
           {"ipadOffsetPos", {0, 10, 0}}, {"iphoneXOffsetPos", {0, -20, 0}}}}}},
        "test");
    ASSERT_NE(prefab, nullptr);
    for (const auto& c : cases) {
        ink::Screen::SetSize(c.w, c.h);
        // The size must be set before this call; the scale and offset are checked straight after
        // it, with no frame in between.
        ink::GameObject* go = ink::Instantiate(*prefab);
        EXPECT_EQ(go->transform().localScale(), ink::Vec3(c.scale)) << c.w << "x" << c.h;
        EXPECT_EQ(go->transform().localPosition(), c.pos) << c.w << "x" << c.h;
    }
    // The screen size is static and outlives this test, so it is put back.
    ink::Screen::SetSize(540, 960);
}

TEST_F(UIHelpers, AnimTextJumpsForTheFirstAndSmallChangesAndCountsLargeOnes) {
    ink::GameObject* go = ink::GameObject::Create("gold");
    AnimText* t = go->AddComponent<AnimText>();
    t->SetHeadStr("Gold ");
    t->SetTarget(100);  // the first target is shown at once
    EXPECT_EQ(t->text(), "Gold 100");
    t->SetTarget(103);  // within 3: at once
    EXPECT_EQ(t->text(), "Gold 103");
    t->SetTarget(203);  // counts over 0.5 s
    EXPECT_EQ(t->text(), "Gold 103");
    // A change of 100 is counted. After 15 frames (0.25 s) the value lies strictly between the
    // ends, and after 31 (0.517 s) it has reached 203.
    Run(1);  // the component's first frame
    Run(14);
    EXPECT_GT(t->CurValue(), 103);
    EXPECT_LT(t->CurValue(), 203);
    Run(16);
    EXPECT_EQ(t->text(), "Gold 203");

    go->SetActive(false);
    go->SetActive(true);
    t->SetTarget(500);  // after re-enabling: at once
    EXPECT_EQ(t->text(), "Gold 500");
}

TEST_F(UIHelpers, DragKeepsTheGrabOffsetSoTheElementFollowsWithoutJumping) {
    ink::GameObject* panel = ink::GameObject::Create("panel");
    panel->AddComponent<ink::RectTransform>()->sizeDelta = {540, 960};
    ink::GameObject* card = ink::GameObject::Create("card");
    card->transform().SetParent(&panel->transform(), false);
    card->AddComponent<ink::RectTransform>()->SetAnchoredPosition({40, 30});
    DragUI* drag = card->AddComponent<DragUI>();
    const ink::Vec3 start = card->transform().position();

    const ink::Vec2 press{300, 500}, moved{340, 420};
    drag->OnPointerDown({press, press, {0, 0}});
    // A drag event at the press point itself must leave the card where it is. Without the stored
    // grab offset its origin would jump to the pointer.
    drag->OnDrag({press, press, {0, 0}});
    EXPECT_LT(glm::distance(card->transform().position(), start), 1e-3f);

    drag->OnDrag({moved, press, moved - press});
    ink::Vec3 a, b;
    // The parent's rectangle is the plane on which screen points become world points, so the
    // expected shift is measured in the card's own surroundings.
    auto* plane = panel->GetComponent<ink::RectTransform>();
    ASSERT_TRUE(ink::RectTransformUtility::ScreenPointToWorldPointInRectangle(*plane, press, a));
    ASSERT_TRUE(ink::RectTransformUtility::ScreenPointToWorldPointInRectangle(*plane, moved, b));
    // Without this, a conversion that gave the same point twice would let the next check pass with
    // a card that never moved.
    ASSERT_GT(glm::distance(a, b), 0.1f);  // the pointer did move the grab point
    EXPECT_LT(glm::distance(card->transform().position(), start + (b - a)), 1e-3f);
}
