#include "src/ui/UIRootTwoD.h"

#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

void UIRootTwoD::Deserialize(const nlohmann::json& fields) {
    ink::fields::Read(fields, "normalCanvas", normalName_);
    ink::fields::Read(fields, "modalCanvas", modalName_);
    ink::fields::Read(fields, "tipCanvas", tipName_);
    ink::fields::Read(fields, "systemCanvas", systemName_);
}

void UIRootTwoD::Awake() {
    if (instance_) {
        // Removed at the end of the frame: the engine is inside this object's
        // creation, which an immediate destroy would cut short.
        ink::Destroy(&gameObject());
        ink::Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    instance_ = this;
    gameObject().SetDontDestroyOnLoad(true);
    // The canvases are named in the template; a canvas set from code stays.
    auto find = [this](ink::Transform*& canvas, const std::string& name) {
        if (!canvas && !name.empty()) {
            canvas = transform().Find(name);
            if (!canvas) ink::Log::Error("UIRootTwoD: no canvas object \"" + name + "\" under " + gameObject().name());
        }
    };
    find(normalCanvas, normalName_);
    find(modalCanvas, modalName_);
    find(tipCanvas, tipName_);
    find(systemCanvas, systemName_);
}

void UIRootTwoD::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UIRootTwoD::SortWindow(ink::Transform& window, WindowType type) {
    ink::Transform* canvas = nullptr;
    switch (type) {
        case WindowType::Normal: canvas = normalCanvas; break;
        case WindowType::Modal: canvas = modalCanvas; break;
        case WindowType::Tips: canvas = tipCanvas; break;
        case WindowType::System: canvas = systemCanvas; break;
    }
    if (canvas) window.SetParent(canvas, false);
}
