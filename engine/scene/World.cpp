#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"

namespace ink {
namespace {
World* g_current = nullptr;

// "Update of SodierView on \"Soldier(3)\"" for the failure line.
std::string CallbackName(const char* callback, const Component& c) {
    std::string text(callback);
    text.append(" of ").append(c.typeName()).append(" on \"").append(c.name()).append("\"");
    return text;
}
}  // namespace

World::World() {
    if (!g_current) g_current = this;
}

World::~World() {
    tearingDown_ = true;
    // Destroy roots last-first so children go with their parents.
    while (!roots_.empty()) DestroyNow(roots_.back()->gameObject());
    objects_.clear();
    holes_ = 0;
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

const GameObject* World::FindObjectByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyPending() && o->activeInHierarchy() && o->name() == name) return o.get();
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
        try {
            c->Start();
        } catch (...) {
            AbortRun(CallbackName("Start", *c));
        }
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
        if (c->started_ && c->enableNotified_ && !c->destroyPending()) {
            try {
                c->Update();
            } catch (...) {
                AbortRun(CallbackName("Update", *c));
            }
        }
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
    ++detail::g_liveChanges;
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
    CompactObjects();
}

void World::CompactObjects() {
    if (holes_ == 0 || destroyDepth_ > 0) return;
    size_t out = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        if (out != i) objects_[out] = std::move(objects_[i]);
        objects_[out]->worldIndex_ = out;
        ++out;
    }
    objects_.resize(out);
    holes_ = 0;
}

void World::EndDestroy() {
    if (--destroyDepth_ > 0) return;
    // DestroyImmediate calls made by callbacks, in call order; each may add more.
    for (size_t i = 0; i < laterImmediates_.size(); ++i) {
        ObjectId id = laterImmediates_[i];
        if (Object* o = Object::Resolve(id)) DestroyImmediateEntry(*o);
    }
    laterImmediates_.clear();
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    c.destroyPending_ = true;
    ++detail::g_liveChanges;
    ++destroyDepth_;
    GameObject& owner = c.gameObject();
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        owner.ForgetComponentAt(static_cast<size_t>(it - list.begin()));
        list.erase(it);  // frees the component; its handles read as none
    }
    EndDestroy();
}

void World::Unlink(GameObject& object) {
    object.transform_.DetachFromParent();
    size_t idx = object.worldIndex_;
    if (idx < objects_.size() && objects_[idx].get() == &object) {
        // The entry stays as a hole until the next compaction, so the others keep
        // their creation order (and their indices while a pass walks them).
        std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
        ++holes_;
        owned.reset();
    }
}

void World::DestroyChildren(GameObject& object) {
    auto& children = object.transform_.children_;
    while (!children.empty()) {
        GameObject& child = children.back()->gameObject();
        if (child.destroying_) {
            // Its own destroy is under way further up the stack: let that one
            // finish it, away from this parent.
            child.transform_.SetParent(nullptr, true);
            continue;
        }
        DestroyNow(child);
    }
}

void World::DestroyNow(GameObject& object) {
    if (object.destroying_) return;  // already on its way out
    object.destroying_ = true;
    object.destroyPending_ = true;
    ++detail::g_liveChanges;
    ++destroyDepth_;
    // Children first, last child first, so a parent sees its children go before it.
    DestroyChildren(object);
    std::vector<ObjectId> components;
    components.reserve(object.components_.size());
    for (const auto& c : object.components_) {
        c->destroyPending_ = true;
        c->destroying_ = true;
        components.push_back(c->id());
    }
    for (size_t i = components.size(); i-- > 0;) {
        auto* c = static_cast<Component*>(Object::Resolve(components[i]));
        if (c && c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
    }
    for (size_t i = components.size(); i-- > 0;)
        if (auto* c = static_cast<Component*>(Object::Resolve(components[i])); c && c->awoken_) c->OnDestroy();
    // Children parented to it by those callbacks go with it.
    DestroyChildren(object);
    // Components go before their object (their destructors may still look at it).
    while (!object.components_.empty()) {
        object.ForgetComponentAt(object.components_.size() - 1);
        object.components_.pop_back();
    }
    Unlink(object);
    EndDestroy();
}

void World::DestroySceneObjects() {
    std::vector<ObjectId> doomed;
    for (Transform* t : roots_)
        if (!t->gameObject().dontDestroyOnLoad()) doomed.push_back(t->gameObject().id());
    for (ObjectId id : doomed)
        if (auto* g = static_cast<GameObject*>(Object::Resolve(id))) DestroyNow(*g);
    CompactObjects();
}

void World::BroadcastApplicationQuit() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        ObjectId id = objects_[i]->id();
        for (size_t j = 0; Object::Resolve(id) && j < objects_[i]->components_.size(); ++j)
            objects_[i]->components_[j]->OnApplicationQuit();
    }
}

void World::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        ObjectId id = objects_[i]->id();
        for (size_t j = 0; Object::Resolve(id) && j < objects_[i]->components_.size(); ++j)
            objects_[i]->components_[j]->OnApplicationPause(paused);
    }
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

void World::DestroyImmediateEntry(Object& object) {
    if (object.destroying_) return;  // on its way out already: its callbacks run once
    if (destroyDepth_ > 0) {
        object.destroyPending_ = true;
        ++detail::g_liveChanges;
        laterImmediates_.push_back(object.id());
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*c);
    }
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->world().DestroyImmediateEntry(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->gameObject().world().DestroyImmediateEntry(*c);
    }
}

void World::ReleaseIdleMemory() {
    roots_.shrink_to_fit();
    for (auto* list : {&updateList_, &startQueue_, &destroyQueue_, &startScratch_, &destroyScratch_, &laterImmediates_})
        list->shrink_to_fit();
    objects_.shrink_to_fit();
}

}  // namespace ink
