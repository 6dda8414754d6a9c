#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
// Objects are owned by their World; game code keeps Ref<GameObject> handles to
// objects that may be destroyed, raw pointers only within a frame.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ConstPtrView.h"
#include "engine/scene/Transform.h"

namespace ink {

class World;

class GameObject : public Object {
public:
    // A new active object at the root of the current world.
    static GameObject* Create(std::string name = "GameObject");
    // Finds an active object by name anywhere in the current world (slow; for set-up).
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        ++layerChanges_;
    }
    // Counts layer changes of any object, so a system that mirrors layers can
    // tell that none changed without looking at every object.
    static uint64_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    // This object and every ancestor are active. Kept up to date by SetActive and
    // SetParent, so reading it costs no walk up the parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void SetDontDestroyOnLoad(bool keep) { dontDestroyOnLoad_ = keep; }

    // A const object gives read-only access to its transform, world and components.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() { return world_; }
    const World& world() const { return world_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), kOverridesUpdate<T>, kPhysicsHooks<T>);
        return raw;
    }
    // The first component that is a T (or derives from T), or nullptr.
    template <class T>
    const T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<const T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponent() {
        return const_cast<T*>(std::as_const(*this).template GetComponent<T>());
    }
    template <class T>
    void GetComponents(std::vector<const T*>& out) const {
        CollectComponents(*this, out);
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) {
        CollectComponents(*this, out);
    }
    // Depth-first over this object and its descendants, in child order.
    template <class T>
    const T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (const T* t = GetComponent<T>()) return t;
        for (const Transform* c : transform_.children())
            if (const T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        return const_cast<T*>(std::as_const(*this).template GetComponentInChildren<T>(includeInactive));
    }
    template <class T>
    void GetComponentsInChildren(std::vector<const T*>& out, bool includeInactive = false) const {
        CollectComponentsInChildren(*this, out, includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        CollectComponentsInChildren(*this, out, includeInactive);
    }
    // The components that override a physics hook, as bits by their index in
    // components(); exact only while listenerBitsCover(). Event delivery visits
    // these without touching the others.
    uint64_t listeners(PhysicsHook hook) const { return listeners_[static_cast<size_t>(std::countr_zero(unsigned{hook}))]; }
    uint64_t stayListeners() const { return listeners(kHookTriggerStay); }
    bool listenerBitsCover() const { return components_.size() <= 64; }
    // Changes whenever a component is added or removed.
    uint32_t componentsVersion() const { return componentsVersion_; }
    // A hint that activeInHierarchy(), the listener bits and the component
    // list are about to be read (a batch of look-ups issues it for each object
    // first, so their memory loads overlap).
    void PrefetchListeners() const {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&activeInHierarchy_);
        __builtin_prefetch(&components_);
        __builtin_prefetch(&listeners_);
#endif
    }
    const std::vector<std::unique_ptr<Component>>& components() { return components_; }
    ConstPtrView<Component, std::unique_ptr<Component>> components() const {
        return ConstPtrView<Component, std::unique_ptr<Component>>(components_);
    }

    // Adds a component made elsewhere (the template registry uses this).
    // `physicsHooks`: the PhysicsHook bits of the hooks the component overrides.
    void Attach(std::unique_ptr<Component> component, bool wantsUpdate, uint8_t physicsHooks);

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    // Runs Awake/OnEnable/OnDisable after a change that may have changed activeInHierarchy.
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void PropagateActivation(bool nowActive);
    // Recomputes activeInHierarchy_ from activeSelf_ and the parent's, and the
    // descendants' where it changed. Runs before any callback sees the change.
    void RefreshActiveInHierarchy();
    void WakeComponent(Component& c);
    // Keeps the listener bits in step with components_ (the component at
    // `index` is about to leave it).
    void ForgetComponentAt(size_t index);
    // The lookups' one body for both constnesses: Self is GameObject or const
    // GameObject, and T carries the same constness.
    template <class Self, class T>
    static void CollectComponents(Self& self, std::vector<T*>& out) {
        for (const auto& c : self.components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
    }
    template <class Self, class T>
    static void CollectComponentsInChildren(Self& self, std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !self.activeInHierarchy()) return;
        CollectComponents(self, out);
        for (auto* c : self.transform_.children()) CollectComponentsInChildren(c->gameObject(), out, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::array<uint64_t, kPhysicsHookKinds> listeners_{};  // by PhysicsHook bit
    uint32_t componentsVersion_ = 0;
    static inline uint64_t layerChanges_ = 0;
    size_t worldIndex_ = 0;  // position in World::objects_
};

// Deferred destroy: the object or component is removed at the end of the frame;
// until then it still works. Destroying an object destroys its descendants.
void Destroy(Object* object);
inline void Destroy(GameObject& object) { Destroy(&object); }
void DestroyImmediate(Object* object);

}  // namespace ink
