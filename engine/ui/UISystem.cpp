/*
 * Lays out the canvases, builds the list of things to draw, and routes pointer input to buttons
 * and handlers. Drawing and hit testing share one tree walk and one canvas order, drawing from
 * back to front and hit testing from front to back, so a press lands on what is seen on top. A
 * press is remembered from Down to Up: the object chosen at Down receives the drags and the
 * release wherever the pointer goes. Layout is refreshed before either walk, since both depend on
 * current rectangles.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace ink {
namespace {

// What the canvas groups and pressed buttons above an element do to it.
struct WalkState {
    // Product of the group alphas from the root down, for example 0.5 inside 0.5 gives 0.25.
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    // Pressed-feedback scaling about a button's pivot (world space), if any.
    bool scaled = false;
    Vec3 scaleCentre{0, 0, 0};
    float scale = 1.0f;
};

// Visits every enabled graphic of an active subtree in draw order (parents before
// children, siblings in order), with the state the groups above give it.
template <class Visit>
void Walk(Transform& t, WalkState state, Visit&& visit) {
    GameObject& go = t.gameObject();
    // Returning here drops the whole subtree, children included.
    if (!go.activeSelf() || go.destroyPending()) return;
    // Groups are read before any graphic is visited, because a group also affects graphics on its
    // own object. The state is passed by value, so changes reach the children but not the
    // siblings.
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->enabled() || g->destroyPending()) continue;
        // Forgets what the groups above contributed; this group's own values are still applied
        // below.
        if (g->ignoreParentGroups) {
            state.alpha = 1.0f;
            state.blocksRaycasts = true;
        }
        state.alpha *= g->alpha;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    if (const Button* b = go.GetComponent<Button>(); b && b->enabled() && b->currentScale() != 1.0f) {
        Vec3 centre = t.position();
        if (state.scaled) centre = state.scaleCentre + (centre - state.scaleCentre) * state.scale;
        state.scaleCentre = centre;
        state.scale = state.scaled ? state.scale * b->currentScale() : b->currentScale();
        state.scaled = true;
    }
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->destroyPending()) visit(*g, state);
    for (Transform* child : t.children()) Walk(*child, state, visit);
}

// Corners go lower left, upper left, upper right, lower right, in world space.
void FillCorners(UIDrawItem& item, const Transform& t, const Rect& r, const WalkState& st) {
    const Vec3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = t.TransformPoint(local[i]);
        // Moves the corner towards the button's pivot: with the centre at x = 10 and scale 0.9, a
        // corner at 20 ends up at 19. Only the drawn corners move; the transform and the hit area
        // stay as they are.
        if (st.scaled) w = st.scaleCentre + (w - st.scaleCentre) * st.scale;
        item.corners[i] = w;
    }
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UISystem& UISystem::Get() { return Engine::Current().System<UISystem>(); }

namespace {
// A parent is synced before its children, since a child's rectangle is laid out against its
// parent's.
void SyncSubtree(const Transform& t) {
    if (auto* rt = t.gameObject().GetComponent<RectTransform>()) rt->SyncWithParent();
    for (const Transform* c : t.children()) SyncSubtree(*c);
}
}  // namespace

void UISystem::LayoutCanvases() {
    for (Canvas* c : Canvas::LiveCanvases())
        if (c->isRootCanvas()) {
            c->PlaceOnScreen();
            SyncSubtree(c->transform());
        }
}

std::vector<Canvas*> UISystem::SortedRootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::LiveCanvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Back to front: the layer decides first, so layer 0 with order 5 still draws below layer 1
    // with order 0. The creation index settles ties, because std::sort does not keep equal
    // elements in place.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    return roots;
}

// Replaces the content of out. The items point at live graphics and canvases without owning them,
// so the list must be used before those objects go away.
void UISystem::CollectDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    LayoutCanvases();
    for (Canvas* canvas : SortedRootCanvases()) {
        Walk(canvas->transform(), WalkState{}, [&](Graphic& g, const WalkState& st) {
            RectTransform* rt = g.rectTransform();
            if (!rt) return;
            Color color = g.color;
            // The tint applies only to graphics on the button's own object, whereas the pressed
            // scale also reaches its children.
            if (Button* b = g.gameObject().GetComponent<Button>(); b && b->enabled()) color = Times(color, b->currentTint());
            color.a *= st.alpha;
            if (color.a <= 0.0f) return;
            UIDrawItem item;
            item.graphic = &g;
            item.canvas = canvas;
            item.color = color;
            if (auto* img = dynamic_cast<Image*>(&g)) {
                Rect r = img->drawnRect();
                if (r.width <= 0 || r.height <= 0) return;
                item.kind = UIDrawItem::Kind::Image;
                item.sprite = img->sprite.get();
                item.uv = img->drawnUV();
                FillCorners(item, g.transform(), r, st);
            } else if (auto* txt = dynamic_cast<Text*>(&g)) {
                if (txt->text().empty()) return;
                Rect r = txt->textRect();
                if (r.width <= 0 || r.height <= 0) return;
                item.kind = UIDrawItem::Kind::Text;
                FillCorners(item, g.transform(), r, st);
            } else {
                return;
            }
            out.push_back(item);
        });
    }
}

// Returns the topmost graphic under the point, or null. Every graphic that passes the filter
// blocks those behind it, whether or not it leads to a button.
Graphic* UISystem::Raycast(Vec2 screen) {
    LayoutCanvases();
    auto roots = SortedRootCanvases();
    std::vector<Graphic*> candidates;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        candidates.clear();
        Walk((*it)->transform(), WalkState{}, [&](Graphic& g, const WalkState& st) {
            // A group faded to zero lets presses through, but the graphic's own colour is not
            // looked at: a fully transparent image can still catch them.
            if (g.raycastTarget && st.blocksRaycasts && st.alpha > 0.0f) candidates.push_back(&g);
        });
        // The walk yields draw order, so going backwards tests the last drawn first.
        for (auto c = candidates.rbegin(); c != candidates.rend(); ++c)
            if (RectTransform* rt = (*c)->rectTransform(); rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screen))
                return *c;
    }
    return nullptr;
}

// Climbs from the hit graphic to the nearest object with an enabled button or handler, so a label
// inside a button presses the button. The root canvas is itself checked before the climb ends. A
// button that is enabled but not interactable still counts and takes the press.
GameObject* UISystem::PressTargetOf(Graphic& graphic) {
    for (Transform* t = &graphic.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        if (Button* b = go.GetComponent<Button>(); b && b->enabled()) return &go;
        if (PointerHandler* h = go.GetComponent<PointerHandler>(); h && h->enabled()) return &go;
        if (go.GetComponent<Canvas>() && go.GetComponent<Canvas>()->isRootCanvas()) break;
    }
    return nullptr;
}

// Null also when a nearer PointerHandler object is the press target, even if a button sits higher
// up.
Button* UISystem::ButtonAt(Vec2 screen) {
    Graphic* g = Raycast(screen);
    GameObject* target = g ? PressTargetOf(*g) : nullptr;
    Button* b = target ? target->GetComponent<Button>() : nullptr;
    return b && b->IsInteractable() ? b : nullptr;
}

Button* UISystem::pressedButton() const { return pressed_.get(); }

void UISystem::OnInput() {
    LayoutCanvases();
    for (const Input::Event& e : Input::frameEvents()) {
        switch (e.kind) {
            case Input::EventKind::Down:
                // As Input folds them: a Down while the pointer is held (a lost
                // release) starts nothing, on the UI or in the game.
                if (pointerHeld_) break;
                // Down, Down, Up therefore makes one press and one release.
                pointerHeld_ = true;
                OnPress(e.position);
                break;
            case Input::EventKind::Move: OnMove(e.position); break;
            case Input::EventKind::Up:
                pointerHeld_ = false;
                OnRelease(e.position);
                break;
        }
    }
}

void UISystem::OnPress(Vec2 position) {
    Graphic* hit = Raycast(position);
    GameObject* target = hit ? PressTargetOf(*hit) : nullptr;
    // Without a target the press is not consumed and stays available to the game.
    if (!target) return;
    pressActive_ = true;
    pressTarget_ = target;
    pressPosition_ = lastPosition_ = position;
    // The UI owns this press: the game sees neither it nor its release.
    Input::ConsumePress();
    Button* b = target->GetComponent<Button>();
    // A button that is not interactable is never recorded as pressed, yet the press is consumed
    // and the handlers on the same object still hear of it.
    if (b && b->enabled() && b->IsInteractable()) {
        pressed_ = b;
        b->pressed_ = true;
    }
    std::vector<PointerHandler*> handlers;
    target->GetComponents<PointerHandler>(handlers);
    // The event holds the current position, the position of the press and the movement since the
    // last event, which is zero at the start.
    PointerEvent ev{position, position, {0, 0}};
    for (PointerHandler* h : handlers)
        if (h->isActiveAndEnabled()) h->OnPointerDown(ev);
}

void UISystem::OnMove(Vec2 position) {
    if (!pressActive_) return;
    PointerEvent ev{position, pressPosition_, position - lastPosition_};
    lastPosition_ = position;
    // Sliding off the button releases its pressed look and sliding back restores it; the press
    // itself goes on, so the click is decided only at release.
    if (Button* b = pressed_.get()) b->pressed_ = b->isActiveAndEnabled() && ButtonAt(position) == b;
    if (GameObject* target = pressTarget_.get()) {
        std::vector<PointerHandler*> handlers;
        target->GetComponents<PointerHandler>(handlers);
        for (PointerHandler* h : handlers)
            if (h->isActiveAndEnabled()) h->OnDrag(ev);
    }
}

void UISystem::OnRelease(Vec2 position) {
    if (!pressActive_) return;
    pressActive_ = false;
    PointerEvent ev{position, pressPosition_, position - lastPosition_};
    lastPosition_ = position;
    Button* b = pressed_.get();
    // Cleared before Click runs, so code called by the click already sees no pressed button.
    pressed_.reset();
    GameObject* target = pressTarget_.get();
    pressTarget_.reset();
    if (b) {
        b->pressed_ = false;
        // Released over the button it pressed: a click.
        if (ButtonAt(position) == b) b->Click();
    }
    if (target) {
        std::vector<PointerHandler*> handlers;
        target->GetComponents<PointerHandler>(handlers);
        // Handlers get the release wherever it happens, even off their rectangle, and after any
        // click has run.
        for (PointerHandler* h : handlers)
            if (h->isActiveAndEnabled()) h->OnPointerUp(ev);
    }
}

namespace UI {

bool ClickButton(GameObject& buttonObject) {
    Button* b = buttonObject.GetComponent<Button>();
    return b && b->Click();
}

// "Shop/panel/buy" looks for the window "Win_Shop" and, inside it, the child "panel/buy". On
// failure error says which step went wrong; on success it is left untouched.
bool ClickButtonAt(std::string_view windowAndPath, std::string& error) {
    size_t slash = windowAndPath.find('/');
    // Both parts must be non-empty, so "Shop", "/buy" and "Shop/" are all refused.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= windowAndPath.size()) {
        error = "expected \"WindowName/path/to/button\", got \"" + std::string(windowAndPath) + "\"";
        return false;
    }
    std::string windowName = "Win_" + std::string(windowAndPath.substr(0, slash));
    std::string_view path = windowAndPath.substr(slash + 1);
    World* world = World::CurrentOrNull();
    GameObject* window = world ? world->FindObjectByName(windowName) : nullptr;
    if (!window) {
        error = "no open window named \"" + windowName + "\"";
        return false;
    }
    Transform* t = window->transform().Find(path);
    if (!t) {
        error = "window \"" + windowName + "\" has no child \"" + std::string(path) + "\"";
        return false;
    }
    Button* b = t->gameObject().GetComponent<Button>();
    if (!b) {
        error = "\"" + std::string(windowAndPath) + "\" is not a button";
        return false;
    }
    // No raycast is made on this route, so something covering the button does not stop the click.
    if (!b->Click()) {
        error = "button \"" + std::string(windowAndPath) + "\" is hidden or not interactable";
        return false;
    }
    return true;
}

}  // namespace UI
}  // namespace ink
