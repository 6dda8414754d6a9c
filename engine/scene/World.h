#pragma once
// The loaded scene: owns every scene object, runs the Start and Update passes and
// applies deferred destroys at the end of the frame. One world is current at a
// time (the Engine makes its own current); the static helpers act on it.
//
// Destruction has one path (DestroyNow / DestroyComponentNow) for Destroy at
// the frame's destroy point, DestroyImmediate, scene loads and teardown:
//   - an object's children go first (last child first), then its components
//     get OnDisable and OnDestroy, by index over a snapshot taken before any
//     callback (a callback may add or destroy components);
//   - children parented to the object during those callbacks go with it;
//   - a DestroyImmediate called while a destroy runs (from OnDestroy or
//     OnDisable) waits until the outermost destroy has finished, and one that
//     names an object already on its way out does nothing: callbacks run once.
// Objects keep their creation order: Find and FindObjectOfType return the
// earliest match however many other objects were destroyed.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"

namespace ink {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    GameObject* CreateObject(std::string name);

    // First component of type T on an active object, enabled or not, in object order.
    // A const world gives read-only access to its objects.
    template <class T>
    const T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (o && !o->destroyPending() && o->activeInHierarchy())
                if (const T* t = std::as_const(*o).template GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* FindObjectOfType() {
        return const_cast<T*>(std::as_const(*this).template FindObjectOfType<T>());
    }
    const GameObject* FindObjectByName(std::string_view name) const;
    GameObject* FindObjectByName(std::string_view name) {
        return const_cast<GameObject*>(std::as_const(*this).FindObjectByName(name));
    }
    const std::vector<Transform*>& roots() { return roots_; }
    ConstPtrView<Transform> roots() const { return ConstPtrView<Transform>(roots_); }
    size_t objectCount() const { return objects_.size() - holes_; }
    // Gives back the room the object, update, start and destroy lists grew for
    // a larger crowd than they hold now (Engine::ReleaseIdleMemory, between
    // frame passes). Their contents stay.
    void ReleaseIdleMemory();
    // Whether a destroy (callbacks included) is running now.
    bool destroying() const { return destroyDepth_ > 0; }

    // Frame passes (the Engine calls these in its frame order).
    void RunStartPass();
    void RunUpdatePass();
    void FlushDestroyed();
    // Destroys every root object not marked to survive scene loads, at once.
    void DestroySceneObjects();
    // Calls OnApplicationQuit on every component.
    void BroadcastApplicationQuit();
    // Calls OnApplicationPause(paused) on every component.
    void BroadcastApplicationPause(bool paused);

    // While suspended, added components wait for ResumeAwake before Awake/OnEnable
    // (a template's objects all exist and are deserialized before any Awake runs).
    void SuspendAwake() { ++awakeSuspended_; }
    void ResumeAwake(GameObject& root);
    bool awakeSuspended() const { return awakeSuspended_ > 0; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend void Destroy(Object*);
    friend void DestroyImmediate(Object*);

    void QueueDestroy(Object* object);
    void DestroyImmediateEntry(Object& object);
    void DestroyNow(GameObject& object);
    void DestroyChildren(GameObject& object);
    void DestroyComponentNow(Component& component);
    void EndDestroy();
    void Unlink(GameObject& object);
    void CompactObjects();
    void RegisterComponent(Component& c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<ObjectId> updateList_;  // components that override Update, in add order
    std::vector<ObjectId> startQueue_;  // components awaiting Start
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> startScratch_, destroyScratch_;  // reused by the passes
    std::vector<ObjectId> laterImmediates_;  // DestroyImmediate calls made during a destroy
    size_t holes_ = 0;                       // freed entries of objects_ not yet compacted
    int destroyDepth_ = 0;
    int awakeSuspended_ = 0;
    bool tearingDown_ = false;
};

}  // namespace ink
