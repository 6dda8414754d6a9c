#pragma once
// The keyed object pool of everything spawned in numbers. An object made by the
// pool stays in its key's list for the run, under the pool's own object; it is
// free exactly when its own active flag is off, so returning it is only
// deactivating it (CollectObject, a delayed hide, or the user's own clean-up).
//
// Between levels the pool lets go of what a large level left behind: free
// objects past kIdleKept per key are destroyed (ReleaseIdle), so the run's
// memory follows the level being played rather than the largest one so far.
//
// A reused object gets only a new position, rotation, active flag and parent:
// it keeps the scale, tag, components and child state its last user left, so
// every user re-initialises what it relies on. Use one template per key.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Resource.h"
#include "engine/time/RoutineRunner.h"
#include "src/framework/SingletonMonoBehavior.h"

class SceneObjectPool : public SingletonMonoBehavior<SceneObjectPool, ink::RoutineRunner> {
public:
    static constexpr const char* kClassName = "SceneObjectPool";

    // The first free object of `key`, placed, activated and re-parented under
    // the pool (world placement kept); else a new copy of `prefab` at the
    // placement, added to the key. nullptr (with an error) when a copy is needed
    // and there is no template.
    ink::GameObject* CreateObject(std::string_view key, const ink::Prefab* prefab, const ink::Vec3& position,
                                  const ink::Quat& rotation);
    ink::GameObject* CreateObject(std::string_view key, const std::shared_ptr<ink::Prefab>& prefab,
                                  const ink::Vec3& position, const ink::Quat& rotation) {
        return CreateObject(key, prefab.get(), position, rotation);
    }
    // The first object of `key`, in list order, whose own active flag is off.
    ink::GameObject* FindUsable(std::string_view key) const;
    void Add(std::string_view key, ink::GameObject* object);
    // Deactivates `object`: it is free at once.
    void CollectObject(ink::GameObject* object);
    // The same after `delay` seconds of scaled time (a routine of the pool).
    void CollectObject(ink::GameObject* object, float delay);
    // Destroys (deferred) every object of `key` and forgets the key.
    void Clear(std::string_view key);
    void ClearAll();
    // Destroys (deferred) and forgets the free objects of every key past the
    // first `keep` free ones in list order; objects in use stay. A frame later
    // (once they are gone) the allocator's free pages go back to the system.
    void ReleaseIdle(size_t keep = kIdleKept);
    // Free objects kept per key between levels: a first wave of a level's
    // soldiers, enemies or effects. More kept the largest level's enemies and
    // effects resident for the rest of the run (each key grew to what its
    // busiest level had used at once).
    static constexpr size_t kIdleKept = 32;
    // Destroys `object` (deferred) when it exists; not a pool operation.
    static void NormalDestroy(ink::GameObject* object);

    // The objects made under `key` (live ones; empty for an unknown key).
    std::vector<ink::GameObject*> ObjectsOf(std::string_view key) const;
    // How many objects each key holds (free ones included).
    std::map<std::string, size_t> Sizes() const {
        std::map<std::string, size_t> sizes;
        for (const auto& [key, list] : cache) sizes[key] = list.size();
        return sizes;
    }

private:
    std::map<std::string, std::vector<ink::Ref<ink::GameObject>>, std::less<>> cache;
};
