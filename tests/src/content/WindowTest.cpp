// Window layouts: every control path the window classes look up, each window's
// settings, the mask and close-area parts, the UI root, and that every element of
// every window stays on a portrait phone screen.
#include <set>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "src/game/gates/PointLayout.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

using ink::GameObject;

// Kind picks the check made on a control once its path resolves. Object asks for nothing more than
// the object itself, Text, Image and Button ask for that component, and FilledImage asks for an
// Image whose type is also Filled.
enum class Kind { Object, Text, Image, FilledImage, Button };
// The path runs from the window's root object, with a slash between names, and is handed as it
// stands to Transform::Find.
struct Control {
    const char* path;
    Kind kind;
};
// The class name serves twice: appended to "ui/Win_" it gives the template path, and the
// template's root must carry a component of the same name. Renaming a window class therefore means
// changing the template's file name, its root component and this entry together.
struct WindowCase {
    const char* cls;
    std::vector<Control> controls;
};

// Two tests walk this table. The control test uses both members, the screen test only the class
// name, so a window with an empty control list still has its settings and its placement checked.
const std::vector<WindowCase>& Windows() {
    static const std::vector<WindowCase> w = {
        {"LoadingWindow", {}},
        {"MainWindow", {{"Root/btnStart", Kind::Button}}},
        {"BattleWindow",
         {{"hand", Kind::Image},
          {"imgSoldier", Kind::Object},
          {"imgSoldier/txtSoldierCount", Kind::Text},
          {"imgEnemy", Kind::Object},
          {"imgEnemy/txtEnemyCount", Kind::Text},
          {"imgKingHP", Kind::FilledImage},
          {"fraction/txtGold", Kind::Text}}},
        {"GameOverWindow",
         {{"Root/View_WinView", Kind::Object},
          {"Root/View_LoseView", Kind::Object},
          {"Root/title/txtTitle", Kind::Text},
          {"Root/View_WinView/btnNext", Kind::Button},
          {"Root/View_LoseView/btnReplay", Kind::Button},
          {"Root/View_WinView/fraction/txtGold", Kind::Text}}},
        {"SettingWindow", {}},
        {"PauseWindow", {}},
        {"ShopWindow", {{"btnClose", Kind::Button}, {"Panel/items", Kind::Object}, {"Panel/items/item", Kind::Button}}},
        {"SignWindow",
         {{"btnClose", Kind::Button},
          {"panelDay", Kind::Object},
          {"panelDay/dayPrefab", Kind::Object},
          {"panelDay/dayPrefab/txtDay", Kind::Text},
          {"panelDay/dayPrefab/txtReward", Kind::Text},
          {"panelDay/dayPrefab/imgGet", Kind::Object},
          {"panelDay/dayPrefab/btnCanGet", Kind::Button},
          {"panelDay/dayPrefab/btnLock", Kind::Button}}},
    };
    return w;
}

class WindowLayouts : public ContentTest {};

// Each window is checked in two stages: settings are read from the template data, then controls
// are looked up on a spawned instance. Findings gather in problems and are reported once at the
// end, so one run shows the faults of several windows.
TEST_F(WindowLayouts, EveryWindowHasItsClassSettingsAndControls) {
    // A field absent from WindowInfo is read as an empty string, which is in neither set, so a
    // missing type or animation fails the same check as a misspelt one.
    const std::set<std::string> types = {"Normal", "Modal", "Tips", "System"};
    // "Custom" animations are not implemented by the window manager (it logs so).
    const std::set<std::string> anims = {"None", "Position", "Scale", "Alpha", "ScaleAndAlpha"};
    Problems problems;
    for (const WindowCase& w : Windows()) {
        const std::string path = std::string("ui/Win_") + w.cls;
        auto t = Template(path, problems);
        if (!t) continue;
        problems.Check(Component(t->root, w.cls) != nullptr, path + ": the root has no " + w.cls + " component");
        const auto* info = Component(t->root, "WindowInfo");
        // Check hands back the condition it was given, so the fields are read only when WindowInfo
        // exists.
        if (problems.Check(info != nullptr, path + ": the root has no WindowInfo")) {
            const auto& f = info->fields;
            problems.Check(types.count(f.value("windowType", "")) == 1, path + ": WindowInfo windowType is not a WindowType");
            problems.Check(anims.count(f.value("openAnimType", "")) == 1 && anims.count(f.value("closeAnimType", "")) == 1,
                           path + ": WindowInfo open/close animation is not a usable OpenAnimType");
            // The fallback values are picked to fail: an absent animTime reads as 0, which is not
            // above 0, and an absent group reads as -1. A group of 0 passes.
            problems.Check(f.value("animTime", 0.0) > 0 && f.value("group", -1) >= 0,
                           path + ": WindowInfo needs a positive animTime and a group of 0 or more");
            // For these four fields only their presence counts; their values are not looked at.
            problems.Check(f.contains("defaultPos") && f.contains("openPos") && f.contains("mask") && f.contains("closeOnEmpty"),
                           path + ": WindowInfo misses some of its fields");
        }
        GameObject* go = Spawn(*t, problems);
        if (!go) continue;
        for (const Control& c : w.controls) {
            ink::Transform* at = go->transform().Find(c.path);
            // A control that is not found is reported once and skipped, since the component checks
            // below need its object.
            if (!problems.Check(at != nullptr, path + ": no control \"" + c.path + "\"")) continue;
            GameObject& o = at->gameObject();
            switch (c.kind) {
                case Kind::Object: break;
                case Kind::Text: problems.Check(o.GetComponent<ink::Text>() != nullptr, path + ": \"" + c.path + "\" has no Text"); break;
                case Kind::Image: problems.Check(o.GetComponent<ink::Image>() != nullptr, path + ": \"" + c.path + "\" has no Image"); break;
                case Kind::FilledImage: {
                    auto* img = o.GetComponent<ink::Image>();
                    // An Image of another type fails here as well, so imgKingHP cannot pass by
                    // merely having a picture. The pointer is tested first, which turns a missing
                    // Image into a reported problem instead of a crash.
                    problems.Check(img && img->type == ink::Image::Type::Filled, path + ": \"" + c.path + "\" is not a filled Image");
                    break;
                }
                case Kind::Button: problems.Check(o.GetComponent<ink::Button>() != nullptr, path + ": \"" + c.path + "\" has no Button"); break;
            }
        }
    }
    // Parts the window manager adds.
    GameObject* mask = Spawn("ui/Prefab/WindowMask", problems);
    if (mask) problems.Check(mask->GetComponent<ink::Image>() != nullptr, "ui/Prefab/WindowMask: no Image");
    GameObject* close = Spawn("ui/Prefab/WindowClose", problems);
    if (close) problems.Check(close->GetComponent<ink::Button>() != nullptr, "ui/Prefab/WindowClose: no Button");
    // The guide's hand starts hidden and shows a picture.
    if (auto battle = Template("ui/Win_BattleWindow", problems)) {
        // The hand is looked up in the template data, not on a spawned object, so active is the
        // state stored in the file. The order of the conditions matters: each pointer is tested
        // before it is used.
        const auto* hand = Child(battle->root, "hand");
        problems.Check(hand && !hand->active && Component(*hand, "Image") &&
                           Component(*hand, "Image")->fields.contains("sprite"),
                       "ui/Win_BattleWindow: \"hand\" must start hidden and show the hand picture");
    }
    // Labels use the bundled font: it must open and measure a text.
    GameObject* probe = GameObject::Create("FontProbe");
    probe->AddComponent<ink::RectTransform>();
    auto* text = probe->AddComponent<ink::Text>();
    text->SetText("0");
    // A width of 0 for a single digit is taken as the sign that the default font gave no glyphs.
    problems.Check(text->preferredSize().x > 0, std::string(ink::Text::kDefaultFont) + ": the font does not open");
    EXPECT_NO_PROBLEMS(problems);
}

// UIRootTwoD stores the names of its canvases, so each check takes two steps: read the name from
// the template's field, then find the object of that name on the spawned root and compare its
// canvas layer.
TEST_F(WindowLayouts, TheUiRootNamesItsFourLayerCanvases) {
    Problems problems;
    auto t = Template("ui/Prefab/UIRoot", problems);
    // The template and its component are asserted because the loop reads the component's fields. A
    // failed spawn is tolerated: go is then null and each of the four fields is reported.
    ASSERT_NE(t, nullptr) << problems.Report();
    const auto* root = Component(t->root, "UIRootTwoD");
    ASSERT_NE(root, nullptr) << "ui/Prefab/UIRoot: no UIRootTwoD";
    GameObject* go = Spawn(*t, problems);
    // Each field is tied to the layer its canvas must have, so two canvases swapped between fields
    // are caught even though both exist.
    const std::pair<const char*, ink::CanvasLayer> fields[] = {{"normalCanvas", ink::CanvasLayer::Normal},
                                                                 {"modalCanvas", ink::CanvasLayer::Modal},
                                                                 {"tipCanvas", ink::CanvasLayer::Tips},
                                                                 {"systemCanvas", ink::CanvasLayer::System}};
    for (const auto& [field, layer] : fields) {
        std::string name = root->fields.value(field, "");
        ink::Transform* c = go ? go->transform().Find(name) : nullptr;
        auto* canvas = c ? c->gameObject().GetComponent<ink::Canvas>() : nullptr;
        problems.Check(canvas && canvas->layer == layer,
                       std::string("ui/Prefab/UIRoot: ") + field + " \"" + name + "\" is not a canvas of its layer");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(WindowLayouts, EveryElementStaysOnPortraitScreens) {
    Problems problems;
    // A 9:16 phone and a taller 9:19.5 one.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}}) {
        // The size is set before the canvas is built and placed, and the limits checked below use
        // the same w and h.
        ink::Screen::SetSize(w, h);
        for (const WindowCase& wc : Windows()) {
            const std::string path = std::string("ui/Win_") + wc.cls;
            GameObject* canvasGo = GameObject::Create("Canvas");
            canvasGo->AddComponent<ink::RectTransform>();
            auto* canvas = canvasGo->AddComponent<ink::Canvas>();
            canvasGo->AddComponent<ink::CanvasScaler>();
            // No frame is run in this test, so the canvas is placed by a direct call before any
            // rectangle is measured.
            canvas->PlaceOnScreen();
            auto t = Template(path, problems);
            if (!t) continue;
            GameObject* win = Spawn(*t, problems);
            if (!win) continue;
            // The window goes under the canvas before its rectangles are read, so they are
            // measured within that canvas and its scaler.
            win->transform().SetParent(&canvasGo->transform(), false);
            std::vector<ink::Graphic*> graphics;
            win->GetComponentsInChildren(graphics, true);
            // Only objects with a Graphic are measured. A bare container may reach past the edge
            // as long as what it draws does not.
            for (auto* g : graphics) {
                ink::Rect r = g->gameObject().GetComponent<ink::RectTransform>()->screenRect();
                // One pixel of slack on each side absorbs rounding. At a width of 540 a left edge
                // of -1 and a right edge of 541 pass, while a right edge of 541.5 is reported.
                problems.Check(r.xMin() >= -1 && r.yMin() >= -1 && r.xMax() <= w + 1 && r.yMax() <= h + 1,
                               path + " at " + std::to_string(w) + "x" + std::to_string(h) + ": \"" +
                                   g->gameObject().name() + "\" runs off the screen");
            }
            // The window is a child of this canvas, so removing the canvas clears both before the
            // next window is built.
            ink::DestroyImmediate(canvasGo);
        }
    }
    EXPECT_NO_PROBLEMS(problems);
}

// Both sides are compared in screen pixels: the hand's two points go through the UI camera, the
// start points through a scene camera placed at the level's CameraPos1.
TEST_F(WindowLayouts, TheGuidesFingertipRunsBetweenTheFirstPlayStartPoints) {
    // The guide moves the hand's pivot between two fixed points of the UI camera's
    // view; the hand picture's fingertip is at its top edge, 40% across. From the
    // first layout's first camera point the tip must travel from the first fixed
    // start point toward the second.
    ink::Screen::SetSize(540, 960);
    Problems problems;
    auto battle = Template("ui/Win_BattleWindow", problems);
    GameObject* level = Spawn("Prefab/Level1", problems);
    ASSERT_TRUE(battle && level) << problems.Report();
    const auto* hand = Child(battle->root, "hand");
    ASSERT_NE(hand, nullptr);
    const auto& rt = Component(*hand, "RectTransform")->fields;
    // Pivot and size come from the template in reference units. The tip's offset from the pivot
    // follows from them: a pivot of (0.5, 0.5) and a size of 200 x 200, for example, would give
    // (-20, 100), halved to (-10, 50) pixels.
    ink::Vec2 pivot(rt["pivot"][0].get<float>(), rt["pivot"][1].get<float>());
    ink::Vec2 size(rt["sizeDelta"][0].get<float>(), rt["sizeDelta"][1].get<float>());
    // Reference units are half a pixel at 540 x 960.
    ink::Vec2 tipOffset = ink::Vec2((0.4f - pivot.x) * size.x, (1.0f - pivot.y) * size.y) * 0.5f;

    ink::Camera* cam = MakeSceneCamera(FindSceneCamera(), level->transform().Find("CameraPos1")->position());
    const ink::Vec3 handFrom(-1, -2.6f, 100), handTo(1.7f, -1.4f, 100);
    // Each hand point is paired with the largest miss allowed there, in pixels: 40 at the start
    // and 60 at the end. The order must match kFirstPlayStartPoints, as one index reads both.
    const std::pair<ink::Vec3, float> ends[] = {{handFrom, 40.0f}, {handTo, 60.0f}};
    for (int i = 0; i < 2; ++i) {
        ink::Vec3 h = ink::UICamera::WorldToScreenPoint(ends[i].first);
        ink::Vec2 tip = ink::Vec2(h.x, h.y) + tipOffset;
        ink::Vec3 p = cam->WorldToScreenPoint(gates::kFirstPlayStartPoints[i]);
        float miss = glm::length(tip - ink::Vec2(p.x, p.y));
        // A miss equal to the limit still passes. The message cuts the distance to whole pixels,
        // so a miss of 40.7 at the first point fails and is shown as 40.
        problems.Check(miss <= ends[i].second, "ui/Win_BattleWindow: the guide's fingertip misses start point " +
                                                   std::to_string(i + 1) + " by " + std::to_string(int(miss)) + " px");
    }
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
