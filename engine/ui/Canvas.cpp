/*
 * Keeps a shared list of canvases and fits root canvases to the screen. Awake enters a canvas in
 * the list, and LiveCanvases hands out those still alive. PlaceOnScreen takes the scale factor
 * from the root's CanvasScaler or the defaults, sizes the RectTransform in canvas units, then sets
 * position, rotation and scale so that its height spans the UI camera's view.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISystem.h"

namespace ink {
namespace {
// References that test false are swept out by the next Awake or LiveCanvases call, so a canvas
// needs no step to unregister.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> all;
    return all;
}
// Starts at 1, so a creationIndex of 0 means Awake has not run yet.
uint64_t g_nextCreation = 1;

bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f))); }
}  // namespace

void Canvas::Deserialize(const nlohmann::json& j) {
    std::string l;
    fields::Read(j, "layer", l);
    // An empty name leaves the layer as it is; an unknown one is an error.
    if (l == "normal") layer = CanvasLayer::Normal;
    else if (l == "modal") layer = CanvasLayer::Modal;
    else if (l == "tips") layer = CanvasLayer::Tips;
    else if (l == "system") layer = CanvasLayer::System;
    else if (!l.empty()) throw FieldError("\"layer\": expected \"normal\", \"modal\", \"tips\" or \"system\", got \"" + l + "\"");
    fields::Read(j, "sortingOrder", sortingOrder);
    fields::Read(j, "planeDistance", planeDistance);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected as
    // well.
    if (!(planeDistance > UICamera::kNear && planeDistance < UICamera::kFar))
        throw FieldError("\"planeDistance\" must lie between the UI camera's clip planes");
}

void Canvas::Awake() {
    creationIndex_ = g_nextCreation++;
    auto& all = Registry();
    std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
    all.push_back(this);
    // The UI system takes presses from the first frame a canvas exists.
    if (Engine* e = Engine::CurrentOrNull()) e->System<UISystem>();
}

const std::vector<Canvas*>& Canvas::LiveCanvases() {
    static std::vector<Canvas*> out;  // reused: the list is read every frame
    out.clear();
    auto& all = Registry();
    std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
    for (const auto& c : all)
        if (!c->destroyPending()) out.push_back(c.get());
    return out;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so a canvas does not count as lying below itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    // A nested canvas takes its scale from the outermost one. Without a RectTransform to find that
    // by, it uses its own object's scaler or the defaults.
    if (!isRootCanvas())
        if (const RectTransform* rt = gameObject().GetComponent<RectTransform>())
            if (const Canvas* c = rt->rootCanvas()) root = c;
    Vec2 reference = CanvasScaler::kDefaultReference;
    float match = 0.0f;
    auto mode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    if (auto* s = root->gameObject().GetComponent<CanvasScaler>()) {
        reference = s->referenceResolution;
        match = s->matchWidthOrHeight;
        mode = s->screenMatchMode;
    }
    return CanvasScaler::ScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                     reference, match, mode);
}

RectTransform* Canvas::rectTransform() { return gameObject().GetComponent<RectTransform>(); }
const RectTransform* Canvas::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Canvas::PlaceOnScreen() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    float factor = scaleFactor();
    // With the default scaler a 720 x 1600 screen gives a factor of 2/3, so the canvas measures
    // 1080 x 2400 units.
    Vec2 size{static_cast<float>(Screen::width()) / factor, static_cast<float>(Screen::height()) / factor};
    // A root canvas's size is its sizeDelta alone, whatever its parent is.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.5f, 0.5f);
    rt->sizeDelta = size;
    // World units per canvas unit: the canvas's height fills the UI camera's view.
    float unit = size.y > 0 ? 2.0f * UICamera::kHalfHeight / size.y : 1.0f;
    Transform& t = transform();
    // Write only on change, so the transform's version stays put on quiet frames.
    Vec3 wantPos{0, 0, planeDistance};
    if (!Near(t.position(), wantPos)) t.SetPosition(wantPos);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    if (glm::abs(glm::dot(t.rotation(), math::Identity())) < 1.0f - 1e-6f) t.SetRotation(math::Identity());
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    if (parentScale.x != 0 && parentScale.y != 0 && parentScale.z != 0) {
        // Dividing out the parent's scale leaves a world scale of unit: for unit 0.01 under a
        // parent scaled by 2, the local scale is 0.005. A parent with a zero axis cannot be
        // divided out, so the local scale then stays as it was.
        Vec3 wantLocal = Vec3(unit) / parentScale;
        if (!Near(t.localScale(), wantLocal)) t.SetLocalScale(wantLocal);
    }
}

}  // namespace ink
