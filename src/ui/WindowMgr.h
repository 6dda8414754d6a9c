#pragma once
// The window manager. A window is the template "ui/Win_" + its class name,
// created once on first request (object "Win_" + name, hidden) and kept for the
// run, placed on the layer canvas of its WindowInfo type. Opening shows it above
// the other windows of its layer, closing the open windows of its group first;
// masks are made on demand and reused once free.
//
//   WindowMgr::Instance().OpenWindow<BattleWindow>();
//   WindowMgr::Instance().CloseGroupWindow(1);
//
// Failures are logged and stop the operation: a missing template once
// ("无法获得窗口{0}资源！"), and from then on every open or close of that name
// ("open window fail window is null " + name), since a failed load is kept.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "src/framework/ClassName.h"
#include "src/framework/Singleton.h"
#include "src/ui/MaskItemView.h"

namespace ink {
class Transform;
}
class BaseWindow;

class WindowMgr : public Singleton<WindowMgr> {
public:
    static constexpr const char* kClassName = "WindowMgr";

    void Init() {}
    void Clear() {}

    template <class T>
    void OpenWindow() {
        OpenWindow(ClassName<T>());
    }
    template <class T>
    void CloseWindow() {
        CloseWindow(ClassName<T>());
    }
    void OpenWindow(std::string_view name);
    void CloseWindow(std::string_view name);
    void CloseGroupWindow(int group);

    // The stored window of that name, created on first request; nullptr when it
    // cannot be had (also kept, so a failed template is not retried).
    BaseWindow* GetWindow(std::string_view name);
    BaseWindow* InstantiateWin(std::string_view name);
    void WinSetParent(BaseWindow& window);
    // A free mask (or a new one) placed directly under the window.
    MaskItemView* GetMaskView(ink::Transform& window);

    const std::vector<std::string>& openList() const { return openList_; }
    const std::vector<std::unique_ptr<MaskItemView>>& maskItemViewList() const { return maskItemViewList_; }

private:
    // Windows are kept by handle: a window whose object is gone (its world was
    // torn down) reads as none rather than as a dangling pointer.
    std::map<std::string, ink::Ref<BaseWindow>, std::less<>> allList_;
    std::vector<std::string> openList_;
    std::vector<std::unique_ptr<MaskItemView>> maskItemViewList_;
};
