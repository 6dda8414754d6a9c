/*
 * Replaces the current world's scene objects with those of a named scene, in one go or spread over
 * frames. LoadScene hands a closure to the engine's destroy point, while LoadSceneAsync queues a
 * Job that SceneLoadSystem works off at frame ends, reporting through the AsyncOperation the
 * caller holds. Both set the active name last, so callbacks run by the swap still see the old one.
 */
#include "engine/runtime/SceneManager.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace ink {
namespace {

std::string& ActiveName() {
    static std::string name;
    return name;
}

// Drives background loads, one root object a frame, at the end of each frame.
class SceneLoadSystem : public EngineSystem {
public:
    struct Job {
        std::shared_ptr<SceneAsset> scene;
        std::shared_ptr<AsyncOperation> op;
        std::string name;
        size_t next = 0;
        // Parallel to activeFlags by index. An object destroyed before the swap gives null from
        // its Ref and is skipped.
        std::vector<Ref<GameObject>> made;
        std::vector<bool> activeFlags;
    };
    // Worked first in, first out; a later load waits until the front job has swapped.
    std::vector<Job> jobs;

    void OnEndFrame() override {
        if (jobs.empty()) return;
        Job& job = jobs.front();
        size_t total = job.scene->objects.size();
        if (job.next < total) {
            const ObjectDesc& desc = job.scene->objects[job.next++];
            // Build inactive so nothing of the new scene runs before the swap.
            ObjectDesc staged = desc;
            staged.active = false;
            World::Current().SuspendAwake();
            GameObject* go = InstantiateDesc(staged, nullptr, job.scene->path());
            World::Current().ResumeAwake(*go);
            go->SetDontDestroyOnLoad(true);  // survives the swap below; cleared after
            job.made.emplace_back(go);
            job.activeFlags.push_back(desc.active);
        }
        // Tested in the same frame as the last object is built, and true at once for an empty
        // scene, which keeps total above 0 in the division below. Four objects report 0.25, 0.5,
        // 0.75, then 1 and done.
        if (job.next >= total) {
            World::Current().DestroySceneObjects();
            for (size_t i = 0; i < job.made.size(); ++i) {
                if (GameObject* go = job.made[i].get()) {
                    go->SetDontDestroyOnLoad(false);
                    go->SetActive(job.activeFlags[i]);
                }
            }
            ActiveName() = job.name;
            job.op->SetProgress(1.0f, true);
            jobs.erase(jobs.begin());
        } else {
            job.op->SetProgress(static_cast<float>(job.next) / static_cast<float>(total), false);
        }
    }
};

}  // namespace

bool SceneManager::LoadScene(const std::string& name) {
    auto scene = Resources::Load<SceneAsset>("Scenes/" + name);
    if (!scene) {
        Log::Error("Scene not found: Scenes/" + name);
        return false;
    }
    // Captures by value: the closure may run after LoadScene has returned, and its shared_ptr
    // keeps the scene alive even if the cache is cleared meanwhile.
    auto replace = [scene, name] {
        World& world = World::Current();
        world.DestroySceneObjects();
        for (const ObjectDesc& d : scene->objects) {
            // Suspended per root, so one root's Awake runs before the next root exists.
            world.SuspendAwake();
            GameObject* go = InstantiateDesc(d, nullptr, scene->path());
            world.ResumeAwake(*go);
        }
        ActiveName() = name;
    };
    // Never under the component that asked: during a frame the swap waits for
    // the frame's destroy point.
    if (Engine* engine = Engine::CurrentOrNull())
        engine->AtDestroyPoint(replace);
    else
        replace();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto scene = Resources::Load<SceneAsset>("Scenes/" + name);
    if (!scene) {
        Log::Error("Scene not found: Scenes/" + name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // Needs a live Engine, unlike LoadScene. The system is created by the first background load.
    Engine::Current().System<SceneLoadSystem>().jobs.push_back({scene, op, name, 0, {}, {}});
    return op;
}

const std::string& SceneManager::activeSceneName() { return ActiveName(); }

}  // namespace ink
