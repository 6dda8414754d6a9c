#pragma once
// The rectangle of a UI element, laid over its object's Transform.
//
// Coordinates: x right, y up, in canvas units (reference pixels, see
// CanvasScaler). The anchors pick a reference point (and, when they differ, a
// stretch) inside the parent rectangle; `anchoredPosition` is the pivot's offset
// from that reference point, and it is what an element keeps when its parent's
// size changes (a resize, or a window placed under a canvas). The Transform's
// local position (the pivot in the parent's local space, whose origin is the
// parent's pivot) follows from it: the UI system writes it in its layout pass
// before hit testing and drawing, and every query here brings it up to date.
// Moving the Transform from game code (tweens, SetPosition with a UI-camera world
// point) is seen at the next query or layout pass and becomes the new anchored
// position.
//
// Size: along each axis, size = parent size * (anchorMax - anchorMin) + sizeDelta.
// An element without a parent rectangle measures against a zero-sized parent.
//
// Template fields ("RectTransform"):
//   "anchorMin": [x, y]      default [0.5, 0.5]
//   "anchorMax": [x, y]      default [0.5, 0.5]
//   "pivot": [x, y]          default [0.5, 0.5]
//   "sizeDelta": [w, h]      default [100, 100]
//   "anchoredPosition": [x, y]  default: the object's "position" x and y taken
//                            against the parent the object has when the template
//                            is instantiated. Give it for anchored elements of a
//                            window layout: it stays right once the window is
//                            placed under its canvas.
#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace ink {

class Canvas;

class RectTransform : public Component {
public:
    std::string_view typeName() const override { return "RectTransform"; }
    void Deserialize(const nlohmann::json& fields) override;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // The pivot's offset from the anchor reference point (see the file comment).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // The rectangle in this element's local space (relative to its pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Sets sizeDelta so that the size along each axis is `size`.
    void SetSize(Vec2 size);

    // The four corners in world space (UI-camera space for elements on a canvas):
    // bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the corners in screen pixels (origin bottom-left),
    // seen through the UI camera.
    Rect screenRect() const;

    // Brings the Transform's local position in line with the anchored position
    // (or takes a game-code move as the new anchored position), for this element
    // and its ancestors, top down.
    void SyncChain() const;
    // The same for this element alone, its ancestors assumed in line (the UI
    // system's layout pass goes top down).
    void SyncWithParent() const;
    void Awake() override;

    // The nearest ancestor's RectTransform, or nullptr.
    RectTransform* parentRect();
    const RectTransform* parentRect() const;
    // The outermost Canvas above (or on) this element, or nullptr when the element
    // is not on a canvas.
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;

private:
    // The anchor reference point in the parent's local space.
    Vec2 AnchorReference() const;
    // The placement is kept in line lazily: a const read (corners, screen rect)
    // may first move the local position to where the anchors already put it.
    Transform& placement() const { return const_cast<Transform&>(transform()); }

    mutable Vec2 anchored_{0, 0};
    mutable Vec2 written_{0, 0};  // the local x, y last written or adopted
    mutable bool hasAnchored_ = false;
};

}  // namespace ink
