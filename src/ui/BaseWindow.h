#pragma once
// The component on a window's root object, base of every window class. A window
// is created once by WindowMgr (hidden, controls found) and kept for the run:
//   created -> open (hasOpen, visible, handlers registered, optional mask)
//           -> closing (handlers unregistered, close animation running)
//           -> closed (hidden, mask released) -> open again ...
// Opening during a running close animation kills it, so its OnClose never runs.
// Animations run on unscaled time: windows animate while the game is paused.
//
// Concrete windows override the hooks: InitCtrl (find controls, once),
// OnPreOpen / OnOpen (after the open animation), OnPreClose / OnClose (after
// the close animation; overrides call the base, which hides the window),
// InitMsg / ClearMsg (register and unregister handlers and button listeners).
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace ink {
class CanvasGroup;
class GameObject;
}
class MaskItemView;
class WindowInfo;

class BaseWindow : public ink::Component {
public:
    void Awake() override;

    // The window class's name ("MainWindow"): what WindowMgr knows it by.
    virtual std::string_view windowName() const = 0;

    virtual void InitCtrl() {}
    // Nothing calls it: windows live for the whole run.
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    // Nothing calls it; kept for windows that set up buttons apart from InitMsg.
    virtual void InitBtn() {}
    // Closes this window through WindowMgr.
    virtual void CloseWindow();

    void DoOpen();
    void DoClose(bool needPlay);
    void ResetWindow();
    void PlayOpenAnim();
    void PlayCloseAnim();
    void AddMask();
    void AddClose();

    // The WindowInfo on the same object, fetched on first use; one with the
    // defaults is added when the template has none.
    WindowInfo& windowInfo();

    bool hasOpen = false;
    ink::Ref<ink::GameObject> emptyClose;
    MaskItemView* mask = nullptr;  // owned by WindowMgr
    ink::Tween tweener;            // the tracked open or close animation
    ink::CanvasGroup* canvasGroup = nullptr;

private:
    void KillAnims();
    // Completion of the tracked animation: the hook, then no tween is running.
    void FinishOpen();
    void FinishClose();

    WindowInfo* m_windowInfo = nullptr;
    // The fade that runs beside the tracked scale animation of ScaleAndAlpha;
    // killed with it, so a reopened window is never faded out by a stale close.
    ink::Tween companion_;
};
