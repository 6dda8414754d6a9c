/*
 * Builds the world each window test runs in and reads back what the probe windows recorded. The
 * constructor resets process state, registers the components, then instantiates the UI root
 * prefab, so the root finds its component types known. Tests then step frames and filter the
 * shared call list by window.
 */
#include "tests/src/ui/WindowFixture.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UIComponents.h"
#include "src/ui/WindowComponents.h"
#include "src/ui/WindowMgr.h"

namespace wintest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

namespace {
template <class T>
void Register() {
    ink::ComponentRegistry::Register<T>(T::kClassName);
}
}  // namespace

WindowWorld::WindowWorld() {
    // The call list is a function-level static that outlives a single test, so it is emptied here
    // as well.
    ResetProcessState();  // before the UI root is built
    Calls().clear();
    ink::Resources::SetRoot(INK_TEST_DATA);
    ink::RegisterUIComponents();
    RegisterWindowComponents();
    Register<Plain>();
    Register<GroupA>();
    Register<GroupB>();
    Register<Masked1>();
    Register<Masked2>();
    Register<Popup>();
    Register<Slide>();
    Register<Custom>();
    auto prefab = ink::Resources::Load<ink::Prefab>("ui/Prefab/UIRoot");
    if (!prefab) ADD_FAILURE() << "fixture ui/Prefab/UIRoot is missing from " << INK_TEST_DATA;
    else root = ink::Instantiate(*prefab);
}

void WindowWorld::Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(1.0f / 60);
}

ink::GameObject* WindowWorld::WindowObject(const std::string& name) {
    BaseWindow* window = WindowMgr::Instance().GetWindow(name);
    return window ? &window->gameObject() : nullptr;
}

std::vector<std::string> WindowWorld::CallsOf(const std::string& name) {
    std::vector<std::string> out;
    // The dot is part of the prefix, so "Masked1" would not also match a "Masked10".
    for (const std::string& c : Calls())
        if (c.rfind(name + ".", 0) == 0) out.push_back(c.substr(name.size() + 1));
    return out;
}

}  // namespace wintest
