#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ink {
namespace {
World* g_current = nullptr;
}

World::World() {
    if (!g_current) g_current = this;
}

World::~World() {
    tearingDown_ = true;
    // Destroy roots last-first so children go with their parents.
    while (!roots_.empty()) DestroyNow(roots_.back()->gameObject());
    objects_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    if (!g_current) {
        static World fallback;  // tools that never made an Engine still get a world
        g_current = &fallback;
    }
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() { g_current = this; }

GameObject* World::CreateObject(std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    roots_.push_back(&raw->transform_);
    return raw;
}

GameObject* World::FindObjectByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyPending() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

void World::RegisterComponent(Component& c) {
    if (c.wantsUpdate_) updateList_.push_back(c.id());
}

void World::ResumeAwake(GameObject& root) {
    if (awakeSuspended_ > 0) --awakeSuspended_;
    if (awakeSuspended_ == 0 && root.activeInHierarchy()) root.PropagateActivation(true);
}

void World::RunStartPass() {
    // Components queued during this pass start on the next one. The two buffers
    // trade places every pass, so a warm frame allocates nothing.
    std::vector<ObjectId>& queue = startScratch_;
    queue.clear();
    queue.swap(startQueue_);
    for (ObjectId id : queue) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c) continue;
        c->inStartQueue_ = false;
        if (c->started_ || c->destroyPending()) continue;
        if (!c->isActiveAndEnabled()) {
            continue;  // queued again when it becomes enabled
        }
        c->started_ = true;
        c->Start();
    }
}

void World::RunUpdatePass() {
    size_t n = updateList_.size();
    size_t dead = 0;
    for (size_t i = 0; i < n; ++i) {
        auto* c = static_cast<Component*>(Object::Resolve(updateList_[i]));
        if (!c) {
            ++dead;
            continue;
        }
        if (c->started_ && c->enableNotified_ && !c->destroyPending()) c->Update();
    }
    if (dead > updateList_.size() / 4 + 16) {
        updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(),
                                         [](ObjectId id) { return Object::Resolve(id) == nullptr; }),
                          updateList_.end());
    }
}

void World::QueueDestroy(Object* object) {
    if (object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object->id());
}

void World::FlushDestroyed() {
    // Destroying may queue more (OnDestroy destroying others); loop until empty.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId>& queue = destroyScratch_;
        queue.clear();
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* o = Object::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
    }
}

void World::DestroyComponentNow(Component& c) {
    GameObject& owner = c.gameObject();
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees the component; its handles read as none
}

void World::Unlink(GameObject& object) {
    object.transform_.DetachFromParent();
    size_t idx = object.worldIndex_;
    if (idx < objects_.size() && objects_[idx].get() == &object) {
        std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->worldIndex_ = idx;
        }
        objects_.pop_back();
        owned.reset();
    }
}

void World::DestroyNow(GameObject& object) {
    object.destroyPending_ = true;
    // Children first, last child first, so a parent sees its children go before it.
    while (!object.transform_.children_.empty()) DestroyNow(object.transform_.children_.back()->gameObject());
    for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
        Component& c = **it;
        c.destroyPending_ = true;
        if (c.enableNotified_) {
            c.enableNotified_ = false;
            c.OnDisable();
        }
    }
    for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it)
        if ((*it)->awoken_) (*it)->OnDestroy();
    // Components go before their object (their destructors may still look at it).
    while (!object.components_.empty()) object.components_.pop_back();
    Unlink(object);
}

void World::DestroySceneObjects() {
    std::vector<GameObject*> doomed;
    for (Transform* t : roots_)
        if (!t->gameObject().dontDestroyOnLoad()) doomed.push_back(&t->gameObject());
    for (GameObject* g : doomed) DestroyNow(*g);
}

void World::BroadcastApplicationQuit() {
    for (size_t i = 0; i < objects_.size(); ++i)
        for (size_t j = 0; j < objects_[i]->components_.size(); ++j) objects_[i]->components_[j]->OnApplicationQuit();
}

void Destroy(Object* object) {
    if (!object) return;
    World& w = [&]() -> World& {
        if (auto* go = dynamic_cast<GameObject*>(object)) return go->world();
        if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject().world();
        return World::Current();
    }();
    w.QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->world().DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->destroyPending_ = true;
        c->gameObject().world().DestroyComponentNow(*c);
    }
}

}  // namespace ink
