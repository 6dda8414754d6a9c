#pragma once
// Small UI scenes for the tests: root canvases on the four layers and elements
// placed on them in canvas units (reference pixels, 1080 x 1920 at 540 x 960).
#include <string>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace inktest {

// The screen size is process-wide: a test that changes it puts back the
// headless 540 x 960 that every other test expects.
struct ScreenSizeGuard {
    ScreenSizeGuard() = default;
    ScreenSizeGuard(const ScreenSizeGuard&) = delete;
    ScreenSizeGuard& operator=(const ScreenSizeGuard&) = delete;
    ~ScreenSizeGuard() { ink::Screen::SetSize(540, 960); }
};

inline ink::Canvas* MakeCanvas(const std::string& name, ink::CanvasLayer layer, int order = 0) {
    auto* go = ink::GameObject::Create(name);
    go->AddComponent<ink::RectTransform>();
    auto* c = go->AddComponent<ink::Canvas>();
    c->layer = layer;
    c->sortingOrder = order;
    c->PlaceOnScreen();
    return c;
}

// An element of `size` whose centre is at `centre` (canvas units from the parent's centre).
inline ink::GameObject* MakeRect(const std::string& name, ink::GameObject& parent, ink::Vec2 centre, ink::Vec2 size) {
    auto* go = ink::GameObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    auto* rt = go->AddComponent<ink::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    return go;
}

inline ink::Button* MakeButton(const std::string& name, ink::GameObject& parent, ink::Vec2 centre, ink::Vec2 size,
                               int* clicks) {
    auto* go = MakeRect(name, parent, centre, size);
    go->AddComponent<ink::Image>();
    auto* b = go->AddComponent<ink::Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

// Screen pixels of a canvas point (canvas centre is the screen centre; 2 canvas
// units a pixel at 540 x 960).
inline ink::Vec2 ScreenOf(ink::Vec2 canvasPoint) { return {270 + canvasPoint.x / 2, 480 + canvasPoint.y / 2}; }

}  // namespace inktest
