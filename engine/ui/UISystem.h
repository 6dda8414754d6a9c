#pragma once
// The UI's part of the frame.
//
// Input stage (OnInput): places the root canvases for the screen size, then takes
// the frame's pointer events (Input::frameEvents) in order. A press is hit-tested
// against the root canvases from the top (System, Tips, Modal, Normal; higher
// sortingOrder first), and inside a canvas from the last-drawn element back: the
// first active graphic with raycastTarget whose rectangle contains the point, not
// hidden by a canvas group (alpha 0 or blocksRaycasts false), is the hit. If that
// graphic, or an ancestor of it, carries a Button, the press belongs to the UI:
// Input::ConsumePress() is called, so game code sees neither that press nor its
// release, and the button shows its pressed feedback while the pointer stays on
// it. The release clicks the button when it lands on the same button and the
// button is still interactable. A hit on a non-button graphic does not consume the
// press (a HUD picture does not stop a stroke) and clicks nothing.
//
// Draw list (for the render pass): every visible graphic in draw order with its
// world corners (UI-camera space, see UICamera for the matrices) and final
// colour. Texts come as the box their laid-out text fills; rasterise them with
// TextRenderer at fontSize * canvas->scaleFactor() pixels and stretch the bitmap
// over the box. Call CollectDrawList from the render stage: it lays the canvases
// out for the current screen first.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"

namespace ink {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Image;
class Sprite;
class Text;

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;  // the Image or Text
    const Canvas* canvas = nullptr;    // its root canvas
    // The quad to draw in world space (UI camera): bottom-left, top-left,
    // top-right, bottom-right. For a filled image, only the filled part; for a
    // text, the box of its laid-out text (fit the bitmap from TextRenderer here).
    Vec3 corners[4];
    Vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 (v up); images only
    const Sprite* sprite = nullptr;  // images only; nullptr draws a plain colour
    // graphic colour * button tint, alpha also * group alpha (straight alpha).
    Color color = Color::White();
};

class UISystem : public EngineSystem {
public:
    static UISystem& Get();  // of the current Engine

    void OnInput() override;

    // Places every root canvas for the current screen size.
    void LayoutCanvases();
    // Root canvases that are active, in draw order (bottom first).
    std::vector<Canvas*> SortedRootCanvases();
    // Fills `out` (cleared first) with every visible graphic, bottom first.
    void CollectDrawList(std::vector<UIDrawItem>& out);

    // The topmost graphic that takes a press at `screen` pixels, or nullptr.
    Graphic* Raycast(Vec2 screen);
    // The interactable button that a press at `screen` would press, or nullptr.
    Button* ButtonAt(Vec2 screen);

    // The button currently held down by the pointer, or nullptr.
    Button* pressedButton() const;

private:
    // The object that took the current press (it carries a Button or a
    // PointerHandler), the button on it, and where the press is.
    Ref<GameObject> pressTarget_;
    Ref<Button> pressed_;
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
    bool pressActive_ = false;  // the current press belongs to the UI
    bool pointerHeld_ = false;  // any press, the UI's or the game's

    void OnPress(Vec2 position);
    void OnMove(Vec2 position);
    void OnRelease(Vec2 position);
    // The object at or above `graphic` that takes presses, or nullptr.
    static GameObject* PressTargetOf(Graphic& graphic);
};

namespace UI {
// Clicks a button as a tap on it would, without pointer events: runs its click
// listeners if it is interactable and active in the hierarchy. Returns whether it
// clicked.
bool ClickButton(GameObject& buttonObject);
// Clicks the button at "WindowName/path/to/button": the window object is the live
// object named "Win_" + WindowName, the rest a path of child names under it. False,
// with the reason in `error`, when there is no such live, interactable button.
bool ClickButtonAt(std::string_view windowAndPath, std::string& error);
}  // namespace UI

}  // namespace ink
