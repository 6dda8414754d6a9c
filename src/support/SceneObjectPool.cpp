/*
 * Hands out scene objects by key and takes them back by switching them off. Each key maps to one
 * list of references with no separate free list: CreateObject searches it for an inactive entry
 * and instantiates only when there is none. Collecting leaves the list unchanged; Clear and
 * ReleaseIdle shrink it through deferred destruction, so the search must also pass over entries
 * that are gone or about to go.
 */
#include "src/support/SceneObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/resources/Resources.h"

namespace {
ink::Routine CollectLater(ink::Ref<ink::GameObject> object, float delay) {
    co_await ink::WaitSeconds{delay};
    if (ink::GameObject* go = object.get()) go->SetActive(false);
}
// The released objects are freed at the end of the frame that destroyed them.
ink::Routine ReturnMemoryNextFrame() {
    co_await ink::NextFrame{};
    ink::ReturnFreeMemory();
}
}  // namespace

ink::GameObject* SceneObjectPool::CreateObject(std::string_view key, const ink::Prefab* prefab,
                                               const ink::Vec3& position, const ink::Quat& rotation) {
    ink::GameObject* go = FindUsable(key);
    if (go) {
        go->transform().SetPositionAndRotation(position, rotation);
        go->SetActive(true);
    } else {
        if (!prefab) {
            ink::Log::Error("SceneObjectPool: no template to make a new \"" + std::string(key) + "\"");
            return nullptr;
        }
        go = ink::Instantiate(*prefab, position, rotation);
        Add(key, go);
    }
    // Runs for reused objects too, which brings back one that its last user had parented
    // elsewhere.
    go->transform().SetParent(&transform(), true);
    return go;
}

ink::GameObject* SceneObjectPool::FindUsable(std::string_view key) const {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    // A destroyed object can still be reached until the deferred destruction happens, so the
    // pending flag is tested as well; otherwise an object about to vanish could be handed out.
    for (const auto& ref : it->second)
        if (ink::GameObject* go = ref.get(); go && !go->activeSelf() && !go->destroyPending()) return go;
    return nullptr;
}

void SceneObjectPool::Add(std::string_view key, ink::GameObject* object) {
    auto it = cache.find(key);
    // The lookup works on the view itself, and an owning string is made only for a new key.
    if (it == cache.end()) it = cache.emplace(std::string(key), std::vector<ink::Ref<ink::GameObject>>{}).first;
    it->second.emplace_back(object);
}

void SceneObjectPool::CollectObject(ink::GameObject* object) {
    if (object) object->SetActive(false);
}

void SceneObjectPool::CollectObject(ink::GameObject* object, float delay) {
    StartRoutine(CollectLater(object, delay));
}

void SceneObjectPool::Clear(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;
    for (const auto& ref : it->second) ink::Destroy(ref.get());
    cache.erase(it);
}

void SceneObjectPool::ClearAll() {
    // The keys are copied first because Clear erases from the map, which would invalidate the
    // iterator of a loop running over it.
    std::vector<std::string> keys;
    for (const auto& [key, list] : cache) keys.push_back(key);
    for (const auto& key : keys) Clear(key);
}

void SceneObjectPool::ReleaseIdle(size_t keep) {
    for (auto& [key, list] : cache) {
        size_t idle = 0;
        std::vector<ink::Ref<ink::GameObject>> kept;
        kept.reserve(list.size());
        for (const auto& ref : list) {
            ink::GameObject* go = ref.get();
            if (!go || go->destroyPending()) continue;  // gone already: nothing to keep
            // Only inactive objects raise the count. With keep = 2 and a list of idle, active,
            // idle, idle, the last one brings the count to 3 and is destroyed, while the other
            // three stay in their order.
            if (!go->activeSelf() && ++idle > keep) {
                ink::Destroy(go);
                continue;
            }
            kept.push_back(ref);
        }
        list = std::move(kept);
    }
    StartRoutine(ReturnMemoryNextFrame());
}

void SceneObjectPool::NormalDestroy(ink::GameObject* object) {
    if (object) ink::Destroy(object);
}

std::vector<ink::GameObject*> SceneObjectPool::ObjectsOf(std::string_view key) const {
    std::vector<ink::GameObject*> out;
    if (auto it = cache.find(key); it != cache.end())
        for (const auto& ref : it->second)
            if (ink::GameObject* go = ref.get()) out.push_back(go);
    return out;
}
