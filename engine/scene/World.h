#pragma once
// The loaded scene: owns every scene object, runs the Start and Update passes and
// applies deferred destroys at the end of the frame. One world is current at a
// time (the Engine makes its own current); the static helpers act on it.
#include <memory>
#include <string_view>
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
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (!o->destroyPending() && o->activeInHierarchy())
                if (T* t = o->template GetComponent<T>()) return t;
        return nullptr;
    }
    GameObject* FindObjectByName(std::string_view name) const;
    const std::vector<Transform*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // Frame passes (the Engine calls these in its frame order).
    void RunStartPass();
    void RunUpdatePass();
    void FlushDestroyed();
    // Destroys every root object not marked to survive scene loads, at once.
    void DestroySceneObjects();
    // Calls OnApplicationQuit on every component.
    void BroadcastApplicationQuit();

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
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Unlink(GameObject& object);
    void RegisterComponent(Component& c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<ObjectId> updateList_;  // components that override Update, in add order
    std::vector<ObjectId> startQueue_;  // components awaiting Start
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> startScratch_, destroyScratch_;  // reused by the passes
    int awakeSuspended_ = 0;
    bool tearingDown_ = false;
};

}  // namespace ink
