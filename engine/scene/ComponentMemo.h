#pragma once
// Remembers what GetComponent<T>() gave for one object, for a caller that asks
// about the same object frame after frame (a fighter checking its target): the
// answer is looked up again only when that object's components were added or
// removed, or the component found is being destroyed. Always the same answer as
// GetComponent<T>() itself.
#include <cstdint>

#include "engine/scene/GameObject.h"

namespace ink {

template <class T>
class ComponentMemo {
public:
    const T* Get(const GameObject* go) {
        if (!go) return nullptr;
        if (go->id() == object_ && go->componentsVersion() == version_) {
            if (!found_) return nullptr;
            // Components before it were no T (or are going), so while the list
            // is unchanged it is the first T unless it is going itself.
            if (const T* t = component_.get(); t && !t->destroyPending()) return t;
        }
        const T* t = go->GetComponent<T>();
        object_ = go->id();
        version_ = go->componentsVersion();
        found_ = t != nullptr;
        component_ = t;
        return t;
    }

private:
    ObjectId object_;
    uint32_t version_ = 0;
    bool found_ = false;
    Ref<const T> component_;
};

}  // namespace ink
