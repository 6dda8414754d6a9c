/*
 * Connects the window classes to the engine and to the game states. RegisterWindowComponents files
 * each type under its own kClassName, the name a template uses to ask for it, so a new window
 * class needs a line here as well. InstallStateWindows hands GameStateMgr two callbacks that lead
 * to WindowMgr.
 */
#include "src/ui/WindowComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "src/framework/GameStateMgr.h"
#include "src/ui/UIRootTwoD.h"
#include "src/ui/WindowInfo.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/BattleWindow.h"
#include "src/ui/windows/GameOverWindow.h"
#include "src/ui/windows/LoadingWindow.h"
#include "src/ui/windows/MainWindow.h"
#include "src/ui/windows/PauseWindow.h"
#include "src/ui/windows/SettingWindow.h"
#include "src/ui/windows/ShopWindow.h"
#include "src/ui/windows/SignWindow.h"

namespace {
template <class T>
void Register() {
    ink::ComponentRegistry::Register<T>(T::kClassName);
}
}  // namespace

void RegisterWindowComponents() {
    Register<WindowInfo>();
    Register<UIRootTwoD>();
    Register<LoadingWindow>();
    Register<MainWindow>();
    Register<BattleWindow>();
    Register<GameOverWindow>();
    Register<SettingWindow>();
    Register<PauseWindow>();
    Register<ShopWindow>();
    Register<SignWindow>();
}

void InstallStateWindows() {
    // The lambdas capture nothing and fetch the manager when they run.
    GameStateMgr::SetStateWindows({
        [](int group) { WindowMgr::Instance().CloseGroupWindow(group); },
        [](const char* window) { WindowMgr::Instance().OpenWindow(window); },
    });
}
