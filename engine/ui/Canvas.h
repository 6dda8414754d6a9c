#pragma once
// A surface that UI elements are laid out on. A root canvas (one with no Canvas
// above it) covers the whole screen: the UI system places its object in front of
// the UI camera (at z = planeDistance, scaled so that its rectangle fills the
// camera's view exactly) and sizes its RectTransform to the screen in canvas units
// (see CanvasScaler). Game code must not move a root canvas.
//
// Root canvases are drawn, and hit-tested in reverse, by layer (Normal < Modal <
// Tips < System), then by sortingOrder, then by creation order. Inside a canvas,
// elements draw in hierarchy order: a later sibling draws over an earlier one and
// children over their parent. A canvas below another canvas is a plain group of
// its root canvas.
//
// Template fields ("Canvas"):
//   "layer": "normal" | "modal" | "tips" | "system"    default "normal"
//   "sortingOrder": int                                default 0
//   "planeDistance": float                             default 100
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace ink {

class RectTransform;

enum class CanvasLayer { Normal = 0, Modal = 1, Tips = 2, System = 3 };

class Canvas : public Component {
public:
    std::string_view typeName() const override { return "Canvas"; }
    void Deserialize(const nlohmann::json& fields) override;

    CanvasLayer layer = CanvasLayer::Normal;
    int sortingOrder = 0;
    float planeDistance = 100.0f;

    bool isRootCanvas() const;
    // Screen pixels per canvas unit (see CanvasScaler); a text drawn crisp is
    // rasterised at fontSize * scaleFactor pixels.
    float scaleFactor() const;
    RectTransform* rectTransform();
    const RectTransform* rectTransform() const;

    // Places a root canvas for the current screen size (the UI system does this
    // every frame before hit testing and drawing; call it after changing the screen
    // size when a result is needed at once). Does nothing for nested canvases.
    void PlaceOnScreen();

    // Creation order among canvases, the last sort key.
    uint64_t creationIndex() const { return creationIndex_; }

    void Awake() override;

    // Every live canvas (root or nested, active or not), in creation order. The
    // list is rebuilt in place by the next call: copy it to keep it.
    static const std::vector<Canvas*>& LiveCanvases();

private:
    uint64_t creationIndex_ = 0;
};

}  // namespace ink
