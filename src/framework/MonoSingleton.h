#pragma once
// A component singleton that gets an initialisation call when it is made on
// demand. No game class derives from it; it is framework stock.
//
// instance(): the stored component while its object lives; else the first
// active T in the loaded scene (Init is not called on it); else a new scene
// object "Singleton of " + class name with a new T, on which Init is called.
// Creation step: the first T created stores itself; a later one stays alive
// but is never returned. On application quit the stored instance is dropped.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "src/framework/ClassName.h"

template <class T>
class MonoSingleton : public ink::Component {
public:
    static T* instance() {
        if (T* t = m_Instance.get()) return t;
        ink::World& world = ink::World::Current();
        if (T* found = world.FindObjectOfType<T>()) {
            m_Instance = found;
            return found;
        }
        ink::GameObject* go = world.CreateObject(std::string("Singleton of ") + ClassName<T>());
        T* made = go->AddComponent<T>();
        m_Instance = made;
        made->Init();
        return made;
    }

    // Called once on an instance that instance() has just created.
    virtual void Init() {}

    void Awake() override {
        if (!m_Instance.get()) m_Instance = static_cast<T*>(this);
    }
    void OnApplicationQuit() override { m_Instance.reset(); }

    std::string_view typeName() const override { return ClassName<T>(); }

protected:
    MonoSingleton() = default;

private:
    static inline ink::Ref<T> m_Instance;
};
