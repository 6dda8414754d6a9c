/*
 * Checks layout arithmetic against worked numbers: canvas scaling, anchored rectangles, conversion
 * between screen, world and local points, image fill and draw order. Canvas size follows from the
 * screen size and the scale factor, and elements place themselves inside it through anchors, pivot
 * and sizeDelta. At the default 540 x 960 a canvas unit is half a pixel, which is the factor
 * behind the expected pixel values. Screen size is shared by the process, so tests that switch to
 * another size hold a guard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICamera.h"
#include "tests/engine/ui/UITestScene.h"

using namespace ink;
using namespace inktest;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST(CanvasScaler, ScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        Vec2 screen;
        float match;
        Vec2 canvas;
    } cases[] = {
        {{540, 960}, 0.0f, {1080, 1920}},
        {{540, 960}, 1.0f, {1080, 1920}},
        {{1080, 1080}, 0.0f, {1080, 1080}},   // keep the reference width
        {{1080, 1080}, 1.0f, {1920, 1920}},   // keep the reference height
        {{540, 1170}, 0.0f, {1080, 2340}},    // a tall phone, width kept
    };
    for (const Case& c : cases) {
        // The factor is pixels per canvas unit. For 1080 x 1080 against the 1080 x 1920 reference,
        // match 0 uses the width ratio, 1, and gives 1080 x 1080; match 1 uses the height ratio,
        // 0.5625, and gives 1080 / 0.5625 = 1920 on both axes.
        float f = CanvasScaler::ScaleFactor(c.screen, CanvasScaler::kDefaultReference, c.match);
        ExpectNear(c.screen / f, c.canvas, 0.05f);
    }
}

// Expand keeps the whole reference rectangle on screen: the width on a tall
// phone, the height in a landscape window.
TEST(CanvasScaler, ExpandFitsTheReferenceOnEveryScreen) {
    struct Case {
        Vec2 screen, canvas;
    } cases[] = {
        {{540, 960}, {1080, 1920}},
        {{540, 1170}, {1080, 2340}},
        {{900, 700}, {2468.57f, 1920}},
        {{1280, 800}, {3072, 1920}},
    };
    for (const Case& c : cases) {
        // Expand takes the smaller ratio. For 900 x 700 the ratios are 0.8333 and 0.3646, so the
        // height decides: the canvas is 1920 high and 900 * 1920 / 700 = 2468.57 wide.
        float f = CanvasScaler::ScaleFactor(c.screen, CanvasScaler::kDefaultReference, 0.0f,
                                            CanvasScaler::ScreenMatchMode::Expand);
        ExpectNear(c.screen / f, c.canvas, 0.1f);
    }
}

TEST(Canvas, RootCanvasFillsTheUICameraView) {
    Engine engine;
    ScreenSizeGuard screenBack;
    for (Vec2 screen : {Vec2(540, 960), Vec2(800, 600)}) {
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
        auto corners = canvas->rectTransform()->GetWorldCorners();
        Vec3 bl = UICamera::WorldToScreenPoint(corners[0]);
        Vec3 tr = UICamera::WorldToScreenPoint(corners[2]);
        ExpectNear({bl.x, bl.y}, {0, 0});
        ExpectNear({tr.x, tr.y}, screen);
        // The z of a screen point is its depth: the canvas plane lies 100 units in front of the
        // camera.
        EXPECT_FLOAT_EQ(bl.z, 100.0f);
        Destroy(canvas->gameObject());
        engine.RunFrame(0.02f);
    }
}

TEST(UICamera, WorldPointsOnTheCanvasPlaneRoundTripThroughTheScreen) {
    Screen::SetSize(540, 960);
    Vec3 world{-1.0f, -2.6f, 100.0f};
    Vec3 s = UICamera::WorldToScreenPoint(world);
    // Half-height 5 units over 480 px; half-width 2.8125 units over 270 px.
    EXPECT_NEAR(s.x, 270 - 1.0f / 2.8125f * 270, 1e-3f);
    EXPECT_NEAR(s.y, 480 - 2.6f / 5 * 480, 1e-3f);
    // Works because s still carries the depth of 100 in z.
    Vec3 back = UICamera::ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-4f);
    // The draw pass's matrices put the point at the same pixel, in front of the camera.
    Vec4 clip = UICamera::projectionMatrix() * UICamera::viewMatrix() * Vec4(world, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540, s.x, 1e-3f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960, s.y, 1e-3f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST(RectTransform, AnchorsPivotAndSizeGiveTheRectAndTheScreenRect) {
    Engine engine;
    Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
    // A bar stretched over the canvas's width at the top, 200 high, 40 in from both sides.
    GameObject* bar = GameObject::Create("bar");
    bar->transform().SetParent(&canvas->transform(), false);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {-80, 200};
    rt->SetAnchoredPosition({0, 0});
    // Width is the anchor span plus sizeDelta, 1080 - 80 = 1000. The pivot at the middle of the
    // top edge is the origin, so x runs from -500 and y from -200 up to 0.
    EXPECT_EQ(rt->rect(), (Rect{-500, -200, 1000, 200}));
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, 960.0f);  // the canvas's top edge
    Rect s = rt->screenRect();
    // The left edge at -500 units gives 270 - 250 = 20 px; the bottom edge at 960 - 200 = 760
    // gives 480 + 380 = 860 px.
    EXPECT_NEAR(s.x, 20, 1e-2f);
    EXPECT_NEAR(s.y, 860, 1e-2f);
    EXPECT_NEAR(s.width, 500, 1e-2f);
    EXPECT_NEAR(s.height, 100, 1e-2f);

    // A child anchored at the bar's bottom-left corner with a bottom-left pivot.
    GameObject* icon = GameObject::Create("icon");
    icon->transform().SetParent(&bar->transform(), false);
    auto* irt = icon->AddComponent<RectTransform>();
    irt->anchorMin = irt->anchorMax = irt->pivot = {0, 0};
    irt->sizeDelta = {50, 50};
    irt->SetAnchoredPosition({10, 10});
    // The bar's bottom-left corner is at (-500, -200) from its pivot, and the offset of 10 is
    // added to that.
    ExpectNear(Vec2(icon->transform().localPosition()), {-490, -190});
    // Moving the transform (a tween) is seen as a new anchored position.
    icon->transform().SetLocalPosition({-400, -100, 0});
    ExpectNear(irt->anchoredPosition(), {100, 100});
}

TEST(RectTransform, AnchoredElementsStayAnchoredWhenTheScreenChanges) {
    Engine engine;
    ScreenSizeGuard screenBack;
    Screen::SetSize(540, 960);
    Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
    GameObject* gold = MakeRect("gold", canvas->gameObject(), {0, 0}, {200, 100});
    auto* rt = gold->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};  // top-right corner
    rt->SetAnchoredPosition({-20, -20});
    Screen::SetSize(540, 1170);  // a taller phone: the canvas grows to 1080 x 2340
    // No frame runs after the size change, so the new canvas size is applied by hand.
    UISystem::Get().LayoutCanvases();
    Rect s = rt->screenRect();
    // The width is unchanged, so a unit is still half a pixel: 20 units in from the corner gives
    // 540 - 10 and 1170 - 10.
    EXPECT_NEAR(s.xMax(), 530, 1e-2f);
    EXPECT_NEAR(s.yMax(), 1160, 1e-2f);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-20, -20));
}

TEST(RectTransformUtility, ScreenPointToLocalPointFollowsScaleAndPosition) {
    Engine engine;
    Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
    GameObject* panel = MakeRect("panel", canvas->gameObject(), {100, -200}, {400, 300});
    auto* rt = panel->GetComponent<RectTransform>();
    Vec2 local;
    // The local point counts from the panel's position: (150, -180) - (100, -200) = (50, 20).
    // Doubling the panel's scale below halves it.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, ScreenOf({150, -180}), local));
    ExpectNear(local, {50, 20}, 1e-2f);
    panel->transform().SetLocalScale({2, 2, 1});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, ScreenOf({150, -180}), local));
    ExpectNear(local, {25, 10}, 1e-2f);
    // Inside only because of the scale: half the width is 200 units, doubled to 400.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, ScreenOf({100 + 390, -200})));
    // Scaled to nothing (a window opening from scale 0) it contains no point.
    panel->transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, ScreenOf({100, -200})));
}

TEST(Image, HorizontalFillDrawsTheFilledShareOfTheRect) {
    Engine engine;
    Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
    auto* img = MakeRect("hp", canvas->gameObject(), {0, 0}, {400, 40})->AddComponent<Image>();
    img->type = Image::Type::Filled;
    struct Case {
        float amount;
        Image::FillOrigin origin;
        Rect rect;
        Vec4 uv;
    } cases[] = {
        {0.5f, Image::FillOrigin::Left, {-200, -20, 200, 40}, {0, 0, 0.5f, 1}},
        {0.25f, Image::FillOrigin::Right, {100, -20, 100, 40}, {0.75f, 0, 1, 1}},
        {1.5f, Image::FillOrigin::Left, {-200, -20, 400, 40}, {0, 0, 1, 1}},
        {-1.0f, Image::FillOrigin::Left, {-200, -20, 0, 40}, {0, 0, 0, 1}},
        {std::nanf(""), Image::FillOrigin::Left, {-200, -20, 0, 40}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        img->fillOrigin = c.origin;
        // Amounts are held to 0..1 and NaN counts as 0. A quarter filled from the right is 400 *
        // 0.25 = 100 wide and starts at 200 - 100 = 100, and its u runs from 0.75 to 1, so the
        // picture is cut, not squeezed.
        img->SetFillAmount(c.amount);
        EXPECT_EQ(img->drawnRect(), c.rect) << c.amount;
        EXPECT_EQ(img->drawnUV(), c.uv) << c.amount;
    }
}

TEST(UISystem, DrawListFollowsLayersThenHierarchyWithGroupAlpha) {
    Engine engine;
    // Tips is created first, so creation order alone could not give the expected list.
    Canvas* tips = MakeCanvas("tips", CanvasLayer::Tips);
    Canvas* normal = MakeCanvas("normal", CanvasLayer::Normal);
    Canvas* normalTop = MakeCanvas("normalTop", CanvasLayer::Normal, 5);
    GameObject* window = MakeRect("window", normal->gameObject(), {0, 0}, {800, 800});
    auto* bg = window->AddComponent<Image>();
    auto* icon = MakeRect("icon", *window, {0, 0}, {100, 100})->AddComponent<Image>();
    auto* tip = MakeRect("tip", tips->gameObject(), {0, 0}, {10, 10})->AddComponent<Image>();
    auto* top = MakeRect("top", normalTop->gameObject(), {0, 0}, {10, 10})->AddComponent<Image>();
    auto* hidden = MakeRect("hidden", *window, {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    window->AddComponent<CanvasGroup>()->alpha = 0.5f;
    icon->color = {1, 0, 0, 0.5f};

    std::vector<UIDrawItem> items;
    UISystem::Get().CollectDrawList(items);
    std::vector<const Graphic*> order;
    for (const auto& i : items) order.push_back(i.graphic);
    EXPECT_EQ(order, (std::vector<const Graphic*>{bg, icon, top, tip}));
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    // Group alpha and the image's own alpha multiply: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
    // A later sibling draws over an earlier one; moving it first puts it under.
    auto* a = MakeRect("a", normal->gameObject(), {0, 0}, {10, 10})->AddComponent<Image>();
    auto* b = MakeRect("b", normal->gameObject(), {0, 0}, {10, 10})->AddComponent<Image>();
    // Collects the list afresh on each call, since moving a sibling changes it; gives -1 for a
    // graphic that is not drawn.
    auto indexOf = [&](const Graphic* g) {
        UISystem::Get().CollectDrawList(items);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].graphic == g) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(indexOf(a), indexOf(b));
    b->transform().SetAsFirstSibling();
    EXPECT_GT(indexOf(a), indexOf(b));
}

}  // namespace
