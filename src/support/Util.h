#pragma once
// Component look-up helpers.
#include <string_view>

#include "engine/scene/GameObject.h"

class Util {
public:
    // The T already on `go`, else a new T added to it.
    template <class T>
    static T* AddMissingComponent(ink::GameObject& go) {
        if (T* t = go.GetComponent<T>()) return t;
        return go.AddComponent<T>();
    }
    template <class T>
    static T* AddMissingComponent(ink::GameObject* go) {
        return go ? AddMissingComponent<T>(*go) : nullptr;
    }

    // The T on the child of `obj` found by name (or "a/b" path) among its direct
    // children; nullptr when there is no such child or it has no T.
    template <class T>
    static T* GetChildControl(ink::GameObject* obj, std::string_view target) {
        if (!obj) return nullptr;
        ink::Transform* child = obj->transform().Find(target);
        return child ? child->gameObject().GetComponent<T>() : nullptr;
    }
    template <class T>
    static const T* GetChildControl(const ink::GameObject* obj, std::string_view target) {
        if (!obj) return nullptr;
        const ink::Transform* child = obj->transform().Find(target);
        return child ? child->gameObject().GetComponent<T>() : nullptr;
    }
};
