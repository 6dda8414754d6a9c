/*
 * Drives one window through creation, opening and closing. DoOpen and DoClose are the gates, with
 * hasOpen deciding whether a call does anything; they run the subclass hooks in a fixed order and
 * then start an animation or go straight to the final hook. When the tracked tween completes,
 * FinishOpen or FinishClose calls OnOpen or OnClose, and the base OnClose gives the mask back and
 * hides the object. tweener and companion_ hold the running animation, and both play functions
 * kill it before starting another.
 */
#include "src/ui/BaseWindow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "src/data/LocalAssetMgr.h"
#include "src/support/Util.h"
#include "src/ui/MaskItemView.h"
#include "src/ui/WindowInfo.h"
#include "src/ui/WindowMgr.h"

namespace {
constexpr const char* kNotImplemented = "未实现";
}

WindowInfo& BaseWindow::windowInfo() {
    if (!m_windowInfo) m_windowInfo = Util::AddMissingComponent<WindowInfo>(gameObject());
    return *m_windowInfo;
}

// The creation step: runs once, when WindowMgr makes the window's object.
void BaseWindow::Awake() {
    // The close area goes in before InitCtrl, so child indices read there already count it;
    // canvasGroup is filled only after InitCtrl has run.
    AddClose();
    InitCtrl();
    canvasGroup = Util::AddMissingComponent<ink::CanvasGroup>(gameObject());
}

void BaseWindow::AddClose() {
    if (!windowInfo().closeOnEmpty || emptyClose) return;
    std::shared_ptr<ink::Prefab> part = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    if (!part) return;  // the loader has logged the missing part
    ink::GameObject* go = ink::Instantiate(*part);
    if (!go) return;
    go->SetLayer(gameObject().layer());
    go->SetName("EmptyClose");
    go->transform().SetParent(&transform(), false);
    go->transform().SetAsFirstSibling();  // under the window's content
    emptyClose = go;
    if (auto* button = go->GetComponent<ink::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &BaseWindow::CloseWindow);
    } else {
        ink::Log::Error("ui/Prefab/WindowClose has no Button: the close area of " + std::string(windowName()) +
                        " cannot close it");
    }
}

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(windowName()); }

void BaseWindow::DoOpen() {
    if (hasOpen) return;
    // Set before the hooks, so a DoOpen made from inside one returns at once.
    hasOpen = true;
    // Undoes what a finished or interrupted close left behind, such as scale 0 or alpha 0; the
    // open animation then sets its own start values.
    ResetWindow();
    OnPreOpen();
    InitMsg();
    gameObject().SetActive(true);
    PlayOpenAnim();
    AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    // False from the start of closing, so a second DoClose during the animation does nothing while
    // a DoOpen is accepted.
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay)
        PlayCloseAnim();
    else
        OnClose();
}

void BaseWindow::ResetWindow() {
    transform().SetLocalPosition(windowInfo().openPos);
    transform().SetLocalScale(ink::Vec3(1, 1, 1));
    if (canvasGroup) canvasGroup->alpha = 1.0f;
}

void BaseWindow::OnClose() {
    if (mask) {
        mask->ClearData();
        // Once cleared, the mask may serve another window; a kept pointer would make the next
        // AddMask take it back through SetData.
        mask = nullptr;
    }
    gameObject().SetActive(false);
}

void BaseWindow::AddMask() {
    if (!windowInfo().mask) return;
    // Reopened while its close animation ran: the mask it still holds stays its
    // one mask (set under it again), never a second one.
    if (mask) {
        mask->SetData(transform());
        return;
    }
    mask = WindowMgr::Instance().GetMaskView(transform());
}

void BaseWindow::KillAnims() {
    tweener.Kill(false);
    companion_.Kill(false);
    tweener = {};
    companion_ = {};
}

void BaseWindow::FinishOpen() {
    // The finished handle is dropped before the hook, so an animation the hook starts in tweener
    // is not overwritten.
    tweener = {};
    OnOpen();
}

void BaseWindow::FinishClose() {
    tweener = {};
    OnClose();
}

void BaseWindow::PlayOpenAnim() {
    KillAnims();
    const WindowInfo& info = windowInfo();
    const float time = info.animTime;
    switch (info.openAnimType) {
        case OpenAnimType::None:
            // KillAnims has left no tween to complete, so the hook runs here, within DoOpen and
            // before AddMask.
            OnOpen();
            return;
        case OpenAnimType::Position:
            transform().SetLocalPosition(info.defaultPos);
            tweener = ink::Tweens::LocalMove(transform(), info.openPos, time);
            break;
        case OpenAnimType::Scale:
            transform().SetLocalScale(ink::Vec3(0, 0, 0));
            tweener = ink::Tweens::Scale(transform(), 1.0f, time);
            break;
        case OpenAnimType::Alpha:
            canvasGroup->alpha = 0.0f;
            tweener = ink::Tweens::Fade(*canvasGroup, 1.0f, time);
            break;
        case OpenAnimType::ScaleAndAlpha:
            canvasGroup->alpha = 0.0f;
            transform().SetLocalScale(ink::Vec3(0, 0, 0));
            // The fade lasts as long as the scale, and only the scale carries the completion
            // callback, so OnOpen runs once.
            companion_ = ink::Tweens::Fade(*canvasGroup, 1.0f, time);
            companion_.SetUpdate(true);
            tweener = ink::Tweens::Scale(transform(), 1.0f, time);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            ink::Log::Error(kNotImplemented);
            return;
    }
    tweener.SetUpdate(true).OnComplete([this] { FinishOpen(); });
}

void BaseWindow::PlayCloseAnim() {
    KillAnims();
    const WindowInfo& info = windowInfo();
    const float time = info.animTime;
    switch (info.closeAnimType) {
        case OpenAnimType::None:
            OnClose();
            return;
        case OpenAnimType::Position:
            // A slide out starts from openPos even if the slide in was cut short; the scale and
            // fade cases set no start value.
            transform().SetLocalPosition(info.openPos);
            tweener = ink::Tweens::LocalMove(transform(), info.defaultPos, time);
            break;
        case OpenAnimType::Scale:
            tweener = ink::Tweens::Scale(transform(), 0.0f, time);
            break;
        case OpenAnimType::Alpha:
            tweener = ink::Tweens::Fade(*canvasGroup, 0.0f, time);
            break;
        case OpenAnimType::ScaleAndAlpha:
            companion_ = ink::Tweens::Fade(*canvasGroup, 0.0f, time);
            companion_.SetUpdate(true);
            tweener = ink::Tweens::Scale(transform(), 0.0f, time);
            break;
        case OpenAnimType::Custom:
            OnClose();
            ink::Log::Error(kNotImplemented);
            return;
    }
    tweener.SetUpdate(true).OnComplete([this] { FinishClose(); });
}
