#pragma once
// An older name-keyed pool under a root object "Pool": returned objects wait in
// per-name queues (first returned, first reused) and templates are kept after
// their first load. The game creates the root at start-up and uses nothing else.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "src/framework/EnumInfo.h"
#include "src/framework/Singleton.h"

class ObjectPool : public Singleton<ObjectPool> {
public:
    static constexpr const char* kClassName = "ObjectPool";

    // Creates the empty root object "Pool" at the scene root.
    void Init();

    // `name` may be any value with a text form (text, integer, named enum).
    template <class N>
    ink::GameObject* Get(const N& name, ink::Transform* parent, bool isResetPos) {
        return GetGO({}, TextOf(name), parent, isResetPos);
    }
    template <class N>
    ink::GameObject* Get(const N& name, bool isResetPos) {
        return GetGO({}, TextOf(name), PoolTrans(), isResetPos);
    }
    template <class N>
    ink::GameObject* Get(std::string_view path, const N& name, ink::Transform* parent, bool isResetPos) {
        return GetGO(path, TextOf(name), parent, isResetPos);
    }
    template <class N>
    ink::GameObject* Get(std::string_view path, const N& name, bool isResetPos) {
        return GetGO(path, TextOf(name), PoolTrans(), isResetPos);
    }

    // A recycled "<name>(Clone)" if one waits (re-parented keeping its local
    // placement), else a copy of the template under `parent` (loaded through
    // LocalAssetMgr's template loader as path + "/" + name, or name, on first
    // use). Named "<name>(Clone)", reset to the local origin when `isResetPos`,
    // and active. nullptr when the template does not exist.
    ink::GameObject* GetGO(std::string_view path, const std::string& name, ink::Transform* parent, bool isResetPos);
    // Queues `object` under its current name, under the root when
    // `isResetParent`, and deactivates it.
    ink::GameObject* Recycle(ink::GameObject* object, bool isResetParent);
    ink::Transform* GetTrans() const { return PoolTrans(); }
    ink::Transform* PoolTrans() const;
    // Forgets the queues and the templates; destroys nothing.
    void Clear();

    size_t QueuedCount(const std::string& cloneName) const;

    template <class N>
    static std::string TextOf(const N& value) {
        if constexpr (std::is_convertible_v<const N&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (NamedEnumLike<N>) {
            const char* n = EnumName(value);
            return n ? n : std::to_string(static_cast<long long>(value));
        } else {
            return std::to_string(value);
        }
    }

private:
    template <class N>
    static constexpr bool NamedEnumLike = requires(N v) { EnumName(v); };

    std::map<std::string, std::deque<ink::Ref<ink::GameObject>>, std::less<>> poolDic;
    std::map<std::string, std::shared_ptr<ink::Prefab>, std::less<>> GODic;
    ink::Ref<ink::GameObject> poolRoot;
};
