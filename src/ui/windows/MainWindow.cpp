#include "src/ui/windows/MainWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "src/framework/GameStateMgr.h"
#include "src/support/Util.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/BattleWindow.h"

void MainWindow::InitCtrl() {
    btnStart = Util::GetChildControl<ink::Button>(&gameObject(), "Root/btnStart");
    if (!btnStart) ink::Log::Error("MainWindow: no button at Root/btnStart");
}

void MainWindow::InitMsg() {
    if (btnStart) btnStart->onClick.AddListener(this, &MainWindow::OnBtnStartClick);
}

void MainWindow::ClearMsg() {
    if (btnStart) btnStart->onClick.RemoveListener(this, &MainWindow::OnBtnStartClick);
}

void MainWindow::OnBtnStartClick() {
    WindowMgr::Instance().OpenWindow<BattleWindow>();
    // The switch closes the window groups and opens the battle screen again
    // (when the group closing closed it), then starts the battle.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}
