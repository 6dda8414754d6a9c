/*
 * Shows the result of a level and leads back to the main state. OnPreOpen picks the win or lose
 * part from the level manager's current level, then OnOpen starts a routine that counts up the
 * gold. The gold comes from a function installed through SetGoldSource, which is shared by the
 * whole class and not tied to one window. The buttons send their message and then switch the
 * state.
 */
#include "src/ui/windows/GameOverWindow.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/Util.h"

namespace {
// A function-local static is built on first use, so a source can be set before any window exists
// and whatever the order of static initialisation.
std::function<int()>& GoldSource() {
    static std::function<int()> source;
    return source;
}
int Gold() { return GoldSource() ? GoldSource()() : 0; }
// No current level (its layout failed to load) reads as lost.
bool Succeeded() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level && level->IsSucceed();
}

template <class T>
T* Control(ink::GameObject* under, std::string_view path) {
    T* c = Util::GetChildControl<T>(under, path);
    if (!c) ink::Log::Error("GameOverWindow: no control at " + std::string(path));
    return c;
}
ink::GameObject* ChildObject(ink::GameObject& window, std::string_view path) {
    ink::Transform* t = window.transform().Find(path);
    if (!t) ink::Log::Error("GameOverWindow: no object at " + std::string(path));
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

void GameOverWindow::SetGoldSource(std::function<int()> gold) { GoldSource() = std::move(gold); }

void GameOverWindow::InitCtrl() {
    ink::GameObject& w = gameObject();
    view_WinView = ChildObject(w, "Root/View_WinView");
    view_LoseView = ChildObject(w, "Root/View_LoseView");
    txtTile = Control<ink::Text>(&w, "Root/title/txtTitle");
    // The remaining paths except the title's are relative to the win or lose part, so both parts
    // must be looked up before them.
    btnNext = Control<ink::Button>(view_WinView, "btnNext");
    btnReplay = Control<ink::Button>(view_LoseView, "btnReplay");
    txtGold = Control<ink::Text>(view_WinView, "fraction/txtGold");
}

// Exactly one of the two parts is made active, which also undoes the choice of an earlier opening,
// since the window object is reused.
void GameOverWindow::OnPreOpen() {
    const bool won = Succeeded();
    if (view_WinView) view_WinView->SetActive(won);
    if (view_LoseView) view_LoseView->SetActive(!won);
    if (txtTile) txtTile->SetText(won ? "YOU WIN!" : "YOU LOSE...");
}

// The count also runs after a loss, although its text lies under the win part, which is hidden
// then.
void GameOverWindow::OnOpen() { CoDelegator::StartRoutine(GoldAnim(), "GoldAnim"); }

// A negative total ends the routine before anything is written, so the text stays as it was.
ink::Routine GameOverWindow::GoldAnim() {
    // 0, 1, ... up to the gold (read anew at every step), one value a frame. The
    // counter stops on the gold itself, so a total at the int maximum ends the
    // count instead of stepping past it.
    if (Gold() < 0) co_return;
    for (int i = 0;; ++i) {
        if (txtGold) txtGold->SetText(std::to_string(i));
        co_await ink::NextFrame{};
        // Checked after the value has been shown for a frame: a gold of 3 shows 0, 1, 2, 3 and
        // then stops, and a gold of 0 shows just 0. If the gold grows meanwhile the count goes on
        // to the new total; if it falls below i, the count stops at the number already shown.
        if (i >= Gold()) break;
    }
}

void GameOverWindow::InitMsg() {
    if (btnNext) btnNext->onClick.AddListener(this, &GameOverWindow::OnBtnNextClick);
    if (btnReplay) btnReplay->onClick.AddListener(this, &GameOverWindow::OnBtnReplayClick);
}

// Must mirror InitMsg: a listener left behind would be added again at the next opening, and one
// click could then run the handler twice.
void GameOverWindow::ClearMsg() {
    if (btnNext) btnNext->onClick.RemoveListener(this, &GameOverWindow::OnBtnNextClick);
    if (btnReplay) btnReplay->onClick.RemoveListener(this, &GameOverWindow::OnBtnReplayClick);
}

// Differs from the replay handler only in the message; both send it before switching to Main.
void GameOverWindow::OnBtnNextClick() {
    Send::SendMsg(SendType::LevelUp);
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

void GameOverWindow::OnBtnReplayClick() {
    Send::SendMsg(SendType::Replay);
    GameStateMgr::Instance().SwitchState(GameState::Main);
}
