#pragma once
// The base every concrete window class derives from, parameterised by itself:
//   class MainWindow : public BaseWindowWrapper<MainWindow> {
//   public: static constexpr const char* kClassName = "MainWindow"; ... };
// It names the window after its class, for WindowMgr and the log lines.
#include "src/framework/ClassName.h"
#include "src/ui/BaseWindow.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    std::string_view windowName() const override { return ClassName<T>(); }
    std::string_view typeName() const override { return ClassName<T>(); }
};
