/*
 * Stores the first argument of each LoadingProgress message; the last value stays in progress_
 * after the handler is removed.
 */
#include "src/ui/windows/LoadingWindow.h"

#include "src/framework/Send.h"

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress, BroadcastCallBack::Of<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress, BroadcastCallBack::Of<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::OnLoadingProgress(MsgArgs args) { progress_ = ArgFloat(args, 0); }
