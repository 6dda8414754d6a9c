/*
 * Creates windows on first request, keeps them by name and tracks which are open. Opening and
 * closing both go through GetWindow, which returns the stored window or has InstantiateWin build
 * one from its template, hide it and place it on its layer. openList_ holds the names in the order
 * they were opened, and CloseGroupWindow works from it. Masks are pooled separately and handed out
 * by GetMaskView.
 */
#include "src/ui/WindowMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "src/data/LocalAssetMgr.h"
#include "src/ui/BaseWindow.h"
#include "src/ui/UIRootTwoD.h"
#include "src/ui/WindowInfo.h"

namespace {
constexpr const char* kNullWindow = "open window fail window is null ";

std::string MissingTemplate(std::string_view name) {
    std::string text = "无法获得窗口{0}资源！";
    // The text must contain {0}: without it find gives npos and replace throws std::out_of_range.
    text.replace(text.find("{0}"), 3, name);
    return text;
}
}  // namespace

void WindowMgr::OpenWindow(std::string_view name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        ink::Log::Error(kNullWindow + std::string(name));
        return;
    }
    if (window->hasOpen) return;
    // The group is closed before this window's name joins openList_, so the window does not get
    // caught in its own group's closing. Group 0 skips the step, so ungrouped windows can be open
    // side by side.
    if (int group = window->windowInfo().group; group != 0) CloseGroupWindow(group);
    openList_.emplace_back(name);
    window->transform().SetAsLastSibling();
    window->DoOpen();
}

void WindowMgr::CloseWindow(std::string_view name) {
    // GetWindow creates what it does not have, so closing a name that was never requested builds
    // that window first.
    BaseWindow* window = GetWindow(name);
    if (!window) {
        ink::Log::Error(kNullWindow + std::string(name));
        return;
    }
    if (!window->hasOpen) return;
    if (auto it = std::find(openList_.begin(), openList_.end(), name); it != openList_.end()) openList_.erase(it);
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    // Works on a copy, because closing a window can erase its name from openList_, which would
    // invalidate the iterators of a loop over the list itself.
    const std::vector<std::string> open = openList_;
    for (const std::string& name : open) {
        auto it = allList_.find(name);
        BaseWindow* window = it != allList_.end() ? it->second.get() : nullptr;
        if (window && window->windowInfo().group == group) window->CloseWindow();
    }
}

BaseWindow* WindowMgr::GetWindow(std::string_view name) {
    if (auto it = allList_.find(name); it != allList_.end()) {
        if (BaseWindow* known = it->second.get()) return known;
        // A handle made from null has the default id, while a handle to a destroyed window keeps
        // the id it had. That tells a failed load, which is not retried, from a window to be
        // rebuilt.
        if (it->second.id() == ink::ObjectId{}) return nullptr;  // never could be had (logged once)
        allList_.erase(it);  // its object died with an earlier scene: make it anew
    }
    BaseWindow* window = InstantiateWin(name);
    // A null result is stored as well. emplace does not overwrite an existing key, so the dead
    // entry has to be erased above for the new window to be kept.
    allList_.emplace(std::string(name), window);
    return window;
}

BaseWindow* WindowMgr::InstantiateWin(std::string_view name) {
    std::shared_ptr<ink::Prefab> prefab = LocalAssetMgr::Instance().Load_UI(name);
    if (!prefab) {
        ink::Log::Error(MissingTemplate(name));
        return nullptr;
    }
    // Instantiating runs the window's creation step (close area, controls, group).
    ink::GameObject* go = ink::Instantiate(*prefab);
    if (!go) {
        ink::Log::Error(MissingTemplate(name));
        return nullptr;
    }
    go->SetName("Win_" + std::string(name));
    go->SetActive(false);
    auto* window = go->GetComponent<BaseWindow>();
    if (!window) {
        ink::Log::Error("预制上没有挂对应的脚本:" + std::string(name));
        return nullptr;
    }
    WinSetParent(*window);
    return window;
}

void WindowMgr::WinSetParent(BaseWindow& window) {
    UIRootTwoD* root = UIRootTwoD::Instance();
    if (!root) {
        ink::Log::Error("no UIRootTwoD in the scene: " + window.gameObject().name() + " stays outside the canvases");
        return;
    }
    root->SortWindow(window.transform(), window.windowInfo().windowType);
}

MaskItemView* WindowMgr::GetMaskView(ink::Transform& window) {
    MaskItemView* mask = nullptr;
    // A mask whose ItemGO is null is passed over even when its state is None, since there is no
    // object left to show.
    for (const auto& m : maskItemViewList_)
        if (m->State == UIMaskState::None && m->ItemGO) {
            mask = m.get();
            break;
        }
    if (!mask) {
        std::shared_ptr<ink::Prefab> part = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
        if (!part) return nullptr;  // the loader has logged the missing part
        ink::GameObject* go = ink::Instantiate(*part);
        if (!go) return nullptr;
        maskItemViewList_.push_back(std::make_unique<MaskItemView>(go));
        // The vector owns the masks through unique_ptr, so this pointer stays valid when the list
        // grows later.
        mask = maskItemViewList_.back().get();
    }
    mask->SetData(window);
    return mask;
}
