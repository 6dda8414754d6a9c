#pragma once
// Start-up wiring of the window framework.

// Registers the component types the window templates and the UI root name:
// "WindowInfo", "UIRootTwoD" and every window class ("MainWindow", ...).
void RegisterWindowComponents();

// Lets game-state switches close the window groups and open each state's screen
// through WindowMgr.
void InstallStateWindows();
