#pragma once
// Named operations that animation events can call. A component type registers
// the parameterless member functions its clips' events name, once at start-up:
//
//   AnimationEvents::Register<AnimCallBack1>("OnSmashFloor", &AnimCallBack1::OnSmashFloor);
//
// When a clip's event fires, every enabled component on the animator's object whose type
// registered that name (directly or through a base class) is called, in component
// order. Registering the same type and name again replaces the entry.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/Component.h"

namespace ink {

class GameObject;

class AnimationEvents {
public:
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call components: T must derive from Component");
        Add(std::move(name), std::type_index(typeid(T)), [method](Component& c) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*method)();
            return true;
        });
    }
    // Calls the operation `name` on the components of `object` that have it;
    // returns how many were called.
    static int Send(GameObject& object, std::string_view name);
    static bool Has(std::string_view name);
    static void Clear();

private:
    using Call = std::function<bool(Component&)>;
    static void Add(std::string name, std::type_index type, Call call);
};

}  // namespace ink
