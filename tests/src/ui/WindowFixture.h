#pragma once
// A small world for window-manager tests: the fixture templates under data/ui
// ("ui/Win_Plain", ...), a UI root with its four canvases, and window classes
// that record their hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/ui/BaseWindowWrapper.h"
#include "tests/src/common/FreshProcess.h"

namespace wintest {

// Every hook call of every probe window, as "Name.Hook" (OnOpen also records
// whether the window was visible then: "Name.OnOpen(visible)").
std::vector<std::string>& Calls();

template <const char* Name>
class Probe : public BaseWindowWrapper<Probe<Name>> {
public:
    static constexpr const char* kClassName = Name;
    void InitCtrl() override { Record("InitCtrl"); }
    void OnPreOpen() override { Record("OnPreOpen"); }
    void OnOpen() override {
        Record(this->gameObject().activeInHierarchy() ? "OnOpen(visible)" : "OnOpen(hidden)");
    }
    void OnPreClose() override { Record("OnPreClose"); }
    void OnClose() override {
        Record("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Record("InitMsg"); }
    void ClearMsg() override { Record("ClearMsg"); }

private:
    static void Record(const char* hook) { Calls().push_back(std::string(Name) + "." + hook); }
};

inline constexpr char kPlain[] = "Plain";
inline constexpr char kGroupA[] = "GroupA";
inline constexpr char kGroupB[] = "GroupB";
inline constexpr char kMasked1[] = "Masked1";
inline constexpr char kMasked2[] = "Masked2";
inline constexpr char kPopup[] = "Popup";
inline constexpr char kSlide[] = "Slide";
inline constexpr char kCustom[] = "Custom";
using Plain = Probe<kPlain>;
using GroupA = Probe<kGroupA>;
using GroupB = Probe<kGroupB>;
using Masked1 = Probe<kMasked1>;
using Masked2 = Probe<kMasked2>;
using Popup = Probe<kPopup>;
using Slide = Probe<kSlide>;
using Custom = Probe<kCustom>;

class WindowWorld : public inktest::FreshProcess {
protected:
    WindowWorld();
    void SetUp() override {}  // the constructor has reset the process before building the world
    void Run(int frames);
    // The window's object ("Win_" + name; created when it was not), or nullptr.
    static ink::GameObject* WindowObject(const std::string& name);
    // The calls recorded for one window, without its name prefix.
    static std::vector<std::string> CallsOf(const std::string& name);

    ink::LogCapture log;
    ink::Engine engine;
    ink::GameObject* root = nullptr;
};

}  // namespace wintest
