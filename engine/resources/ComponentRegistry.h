#pragma once
// Component types that templates can name ("BoxCollider", "Animator", ...). Each
// module registers its types once at start-up (explicit calls, so the linker
// keeps them).
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"

namespace ink {

class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject&)>;
    template <class T>
    static void Register(std::string name) {
        Add(std::move(name), [](GameObject& go) -> Component* { return go.AddComponent<T>(); });
    }
    static void Add(std::string name, Factory factory);
    // Adds a component of the named type to `go`; nullptr when the name is unknown.
    static Component* Create(std::string_view name, GameObject& go);
    static bool Has(std::string_view name);
};

}  // namespace ink
