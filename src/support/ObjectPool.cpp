/*
 * GetGO reuses a waiting object or instantiates a cached template, and Recycle deactivates an
 * object and queues it for the next request. The object's name links the two: GetGO sets it to
 * name + "(Clone)" and Recycle files the object under whatever name it then has. An object renamed
 * while in use therefore goes to another queue.
 */
#include "src/support/ObjectPool.h"

#include "engine/resources/Resources.h"
#include "src/data/LocalAssetMgr.h"

void ObjectPool::Init() { poolRoot = ink::GameObject::Create("Pool"); }

ink::Transform* ObjectPool::PoolTrans() const {
    ink::GameObject* root = poolRoot.get();
    return root ? &root->transform() : nullptr;
}

ink::GameObject* ObjectPool::GetGO(std::string_view path, const std::string& name, ink::Transform* parent,
                                   bool isResetPos) {
    const std::string cloneName = name + "(Clone)";
    ink::GameObject* go = nullptr;
    if (auto queue = poolDic.find(cloneName); queue != poolDic.end()) {
        while (!go && !queue->second.empty()) {
            go = queue->second.front().get();  // a destroyed one is dropped
            queue->second.pop_front();
        }
        if (go) go->transform().SetParent(parent, false);
    }
    if (!go) {
        std::shared_ptr<ink::Prefab> prefab;
        // Templates are cached by name alone, so `path` matters only for the first load of a name.
        if (auto t = GODic.find(name); t != GODic.end()) {
            prefab = t->second;
        } else {
            prefab = LocalAssetMgr::Instance().Load_Prefab(path.empty() ? name : std::string(path) + "/" + name);
            if (!prefab) return nullptr;
            GODic.emplace(name, prefab);
        }
        go = ink::Instantiate(*prefab, parent);
    }
    go->SetName(cloneName);
    if (isResetPos) {
        go->transform().SetLocalPosition(ink::Vec3(0, 0, 0));
        go->transform().SetLocalEulerAngles(ink::Vec3(0, 0, 0));
    }
    // Activated after parent, name and any position reset are set, so a reused object wakes up in
    // its final place.
    go->SetActive(true);
    return go;
}

ink::GameObject* ObjectPool::Recycle(ink::GameObject* object, bool isResetParent) {
    if (!object) return nullptr;
    poolDic[object->name()].emplace_back(object);
    if (isResetParent) object->transform().SetParent(PoolTrans(), false);
    object->SetActive(false);
    return object;
}

// Forgets the queued handles and the templates; it makes no call to destroy the waiting objects.
void ObjectPool::Clear() {
    poolDic.clear();
    GODic.clear();
}

// Handles of destroyed objects count too, until GetGO reaches and drops them.
size_t ObjectPool::QueuedCount(const std::string& cloneName) const {
    auto it = poolDic.find(cloneName);
    return it == poolDic.end() ? 0 : it->second.size();
}
