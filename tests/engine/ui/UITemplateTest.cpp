/*
 * Builds UI objects from JSON templates and checks both the good path and the error reports. JSON
 * goes through Resources::PrefabFromJson to a prefab, and Instantiate turns that into live objects
 * whose components carry the fields. Component types are registered and the resource root is set
 * before that. The good layout is checked down to screen pixels and drawn colours; each broken one
 * must leave a single error that names the template.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "tests/engine/ui/UITestScene.h"

using namespace ink;
using namespace inktest;
using nlohmann::json;

namespace {

// A battle-screen-like layout: a stretched root with a group, a health bar
// anchored top-left and a count text under a panel.
const char* kLayout = R"({
  "kind": "prefab", "name": "BattleWindow", "layer": "UI",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup", "alpha": 0.5}
  ],
  "children": [
    {"name": "imgKingHP", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "sizeDelta": [400, 40], "anchoredPosition": [20, -20]},
       {"type": "Image", "imageType": "filled", "fillAmount": 0.5, "color": "#FF000080"}]},
    {"name": "imgSoldier", "components": [{"type": "RectTransform"}],
     "children": [{"name": "txtSoldierCount", "components": [
       {"type": "RectTransform", "sizeDelta": [200, 60]},
       {"type": "Text", "text": "12", "fontSize": 48, "alignment": "middleRight", "outline": true}]}]},
    {"name": "btnPause", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "Button", "pressedScale": 0.9}]}
  ]})";

TEST(UITemplate, WindowLayoutInstantiatesUnderACanvasWithItsFields) {
    Engine engine;
    RegisterUIComponents();
    Resources::SetRoot(INK_TEST_ASSETS);
    Canvas* canvas = MakeCanvas("normal", CanvasLayer::Normal);
    auto prefab = Resources::PrefabFromJson(json::parse(kLayout), "ui/Win_BattleWindow");
    ASSERT_TRUE(prefab);
    GameObject* win = Instantiate(*prefab);
    // The stretched root has no size of its own (sizeDelta is 0), so it needs the canvas as parent
    // before its size means anything.
    win->transform().SetParent(&canvas->transform(), false);

    auto* rt = win->GetComponent<RectTransform>();
    EXPECT_EQ(rt->size(), Vec2(1080, 1920));  // stretched over the canvas once placed under it
    auto* hp = win->transform().Find("imgKingHP")->gameObject().GetComponent<Image>();
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(hp->fillAmount(), 0.5f);
    // The last two digits of the colour are the alpha: 80 in hex is 128.
    EXPECT_NEAR(hp->color.a, 128.0f / 255, 1e-3f);
    auto* count = win->transform().Find("imgSoldier/txtSoldierCount")->gameObject().GetComponent<Text>();
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "12");
    EXPECT_EQ(count->alignment, TextAnchor::MiddleRight);

    // The health bar sits 20 units in from the canvas's top-left corner (10 px at 540 x 960).
    Rect s = hp->rectTransform()->screenRect();
    EXPECT_NEAR(s.x, 10, 0.01f);
    EXPECT_NEAR(s.yMax(), 950, 0.01f);

    // The group's alpha reaches the drawn colours: 0.5 * 0.5 for the half-transparent bar.
    std::vector<UIDrawItem> items;
    UISystem::Get().CollectDrawList(items);
    ASSERT_FALSE(items.empty());
    // The root carries only a group, nothing to draw, so the health bar comes first.
    EXPECT_EQ(items[0].graphic, hp);
    EXPECT_NEAR(items[0].color.a, 0.5f * 128.0f / 255, 1e-3f);
}

TEST(UITemplate, BadFieldsAreReportedWithTheTemplateName) {
    Engine engine;
    RegisterUIComponents();
    Resources::SetRoot(INK_TEST_ASSETS);
    struct Case {
        const char* component;
        const char* reason;
    } cases[] = {
        {R"({"type": "Text", "alignment": "centre"})", "unknown alignment \"centre\""},
        {R"({"type": "Text", "fontSize": 0})", "\"fontSize\" must be positive"},
        {R"({"type": "Image", "sprite": "Atlas/none/missing"})", "no sprite at \"Atlas/none/missing\""},
        {R"({"type": "Canvas", "layer": "popup"})", "\"layer\""},
        {R"({"type": "CanvasScaler", "matchWidthOrHeight": 2})", "matchWidthOrHeight"},
        {R"({"type": "CanvasScaler", "screenMatchMode": "shrink"})", "\"screenMatchMode\""},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count below covers that case alone.
        LogCapture log;
        // Pairs that start with a string become an object. json::array says outright that the one
        // component sits in a list, rather than leaving it to how a one-element brace list is
        // read.
        json layout = {{"kind", "prefab"}, {"name", "Win_Broken"}, {"components", json::array({json::parse(c.component)})}};
        auto prefab = Resources::PrefabFromJson(layout, "ui/Win_Broken");
        // A bad field does not stop the template from loading; the prefab is still made and can be
        // instantiated.
        ASSERT_TRUE(prefab);
        Instantiate(*prefab);
        // Counted after both loading and instantiating, so it does not matter which step reports.
        // An assertion rather than an expectation, as lines()[0] is read next and needs an entry.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.component;
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("Win_Broken"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

}  // namespace
