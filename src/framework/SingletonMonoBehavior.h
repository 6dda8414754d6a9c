#pragma once
// The singleton form of components that must live on a scene object (the
// routine runner, the object pool, the sound player, the start-up component).
//
//   class CoDelegator : public SingletonMonoBehavior<CoDelegator, ink::RoutineRunner> {
//   public:
//       static constexpr const char* kClassName = "CoDelegator";
//   };
//
// Instance(): the stored component while its object lives; else the first
// active T in the loaded scene; else a new scene object named after the class
// carrying a new T (not marked to survive scene loads).
// Creation step (Awake): a T that is not Instance() destroys itself and its
// object and logs the warning "has instance destory " + class name. A derived
// class may replace the step by overriding Awake (Launch does).
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "src/framework/ClassName.h"

template <class T, class Base = ink::Component>
class SingletonMonoBehavior : public Base {
public:
    static T* Instance() {
        if (T* t = _Instance.get()) return t;
        ink::World& world = ink::World::Current();
        T* found = world.template FindObjectOfType<T>();
        if (!found) {
            // The new component's creation step runs inside AddComponent, asks for
            // Instance() and finds that very component in the scene.
            ink::GameObject* go = world.CreateObject(ClassName<T>());
            found = go->template AddComponent<T>();
        }
        _Instance = found;
        return found;
    }
    // The live instance, or nullptr; never creates one.
    static T* InstanceIfAny() { return _Instance.get(); }

    std::string_view typeName() const override { return ClassName<T>(); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (Instance() != self) {
            ink::GameObject& go = this->gameObject();
            ink::Destroy(this);
            ink::Destroy(&go);
            ink::Log::Warning(std::string("has instance destory ") + ClassName<T>());
        }
    }

protected:
    SingletonMonoBehavior() = default;

private:
    static inline ink::Ref<T> _Instance;
};
