/*
 * Picks one of three layouts from width divided by height, once in Awake, so the fields must be
 * read before then and a later change of screen size has no effect.
 */
#include "src/support/Adapt.h"

#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace {
constexpr float kTabletRatio = 0.7f;  // above: a tablet-like screen
constexpr float kTallRatio = 0.5f;    // at or below: a tall phone with a notch
}  // namespace

void Adapt::Deserialize(const nlohmann::json& j) {
    ink::fields::Read(j, "ipadScale", ipadScale);
    ink::fields::Read(j, "iphoneXScale", iphoneXScale);
    ink::fields::Read(j, "baseScale", baseScale);
    ink::fields::Read(j, "iphoneXOffsetPos", iphoneXOffsetPos);
    ink::fields::Read(j, "ipadOffsetPos", ipadOffsetPos);
}

void Adapt::Awake() {
    rt = gameObject().GetComponent<ink::RectTransform>();
    // The casts keep the fraction: as integers, 1080 / 1920 would give 0. Here it gives 0.5625,
    // which takes the middle case and leaves the position alone.
    const float ratio = static_cast<float>(ink::Screen::width()) / static_cast<float>(ink::Screen::height());
    ink::Transform& t = transform();
    if (ratio > kTabletRatio) {
        t.SetLocalScale(ink::Vec3(ipadScale));
        // Added to the position from the layout, not assigned over it.
        t.SetLocalPosition(t.localPosition() + ipadOffsetPos);
    } else if (ratio > kTallRatio) {
        t.SetLocalScale(ink::Vec3(baseScale));
    } else {
        t.SetLocalScale(ink::Vec3(iphoneXScale));
        t.SetLocalPosition(t.localPosition() + iphoneXOffsetPos);
    }
}
