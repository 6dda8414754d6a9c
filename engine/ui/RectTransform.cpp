/*
 * Lays out an element from its anchors and reconciles the result with the Transform's local
 * position, which game code may also move. written_ holds the x, y last written or adopted here: a
 * local position that differs from it is taken as a move, otherwise anchored_ decides. Corner
 * queries run SyncChain first, so the ancestors are in line before local points go to world space.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UICamera.h"

namespace ink {

void RectTransform::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "anchorMin", anchorMin);
    fields::Read(j, "anchorMax", anchorMax);
    fields::Read(j, "pivot", pivot);
    fields::Read(j, "sizeDelta", sizeDelta);
    // Without the field, hasAnchored_ stays false and the first sync adopts the object's own
    // position. The anchors and pivot must be read before this, since SetAnchoredPosition measures
    // from them.
    if (j.contains("anchoredPosition")) {
        Vec2 p{0, 0};
        fields::Read(j, "anchoredPosition", p);
        SetAnchoredPosition(p);
    }
}

const RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}
RectTransform* RectTransform::parentRect() { return const_cast<RectTransform*>(std::as_const(*this).parentRect()); }

Rect RectTransform::rect() const {
    Vec2 parentSize{0, 0};
    if (const RectTransform* p = parentRect()) parentSize = p->size();
    // Anchors 0 and 1 in a parent 1080 wide with a sizeDelta of -40 give a width of 1040; a pivot
    // of 0.5 then puts the left edge at -520.
    Vec2 s = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vec2 s) {
    Vec2 parentSize{0, 0};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    sizeDelta = s - parentSize * (anchorMax - anchorMin);
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    // When the anchors differ, the pivot picks the point between them. With both at 0 in a parent
    // 1080 wide with a centred pivot, the reference x is -540.
    Vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.min() + pr.size() * a;
}

void RectTransform::Awake() { SyncWithParent(); }

Vec2 RectTransform::anchoredPosition() const {
    Vec2 local(transform().localPosition());
    if (!hasAnchored_ || local != written_) return local - AnchorReference();  // moved by game code
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchored_ = p;
    hasAnchored_ = true;
    Vec3 lp = transform().localPosition();
    Vec2 xy = AnchorReference() + p;
    // Recorded so that the next sync recognises this position as its own and not as a move by game
    // code.
    written_ = xy;
    if (Vec2(lp) != xy) transform().SetLocalPosition({xy.x, xy.y, lp.z});
}

void RectTransform::SyncWithParent() const {
    // A root canvas is placed by the UI system, not by anchors.
    if (const Canvas* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return;
    Vec3 lp = transform().localPosition();
    Vec2 local(lp);
    if (!hasAnchored_ || local != written_) {
        // Moved by game code (or never placed): the move is the new anchored position.
        anchored_ = local - AnchorReference();
        written_ = local;
        hasAnchored_ = true;
        return;
    }
    // The element has not moved, but its reference may have. If a centred parent grows from 1080
    // to 1200 wide, an element anchored at its left edge with offset 100 goes from -440 to -500.
    Vec2 want = AnchorReference() + anchored_;
    if (want != written_) {
        written_ = want;
        placement().SetLocalPosition({want.x, want.y, lp.z});
    }
}

void RectTransform::SyncChain() const {
    // Ancestors first: an element's world placement goes through theirs.
    const RectTransform* chain[64];
    int n = 0;
    // The walk also ends at the first ancestor without a RectTransform, since parentRect looks no
    // further than the direct parent.
    for (const RectTransform* r = this; r && n < 64; r = r->parentRect()) chain[n++] = r;
    for (int i = n - 1; i >= 0; --i) chain[i]->SyncWithParent();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::screenRect() const {
    auto corners = GetWorldCorners();
    // The bounds start inverted, so the first corner replaces both.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& c : corners) {
        Vec3 s = UICamera::WorldToScreenPoint(c);
        lo = glm::min(lo, Vec2(s.x, s.y));
        hi = glm::max(hi, Vec2(s.x, s.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

const Canvas* RectTransform::rootCanvas() const {
    const Canvas* found = nullptr;
    // Goes all the way up without an early exit, so the last canvas found is the outermost.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}
Canvas* RectTransform::rootCanvas() { return const_cast<Canvas*>(std::as_const(*this).rootCanvas()); }

}  // namespace ink
