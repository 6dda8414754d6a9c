/*
 * Spawns a named effect from SceneObjectPool and hands it back after a delay. PlayFx resolves the
 * name to a template, takes a placed object with that name as its key and starts a routine that
 * collects it later. The list of loaded templates is the only state kept here.
 */
#include "src/support/PlayFxProxy.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "src/framework/CoDelegator.h"
#include "src/support/DelayProxy.h"
#include "src/support/SceneObjectPool.h"

ink::GameObject* PlayFxProxy::PlayFx(std::string_view name, const ink::Vec3& pos, float durTime) {
    std::shared_ptr<ink::Prefab> prefab = FindFxTemplate(name);
    if (!prefab) return nullptr;
    ink::GameObject* effect = SceneObjectPool::Instance()->CreateObject(name, prefab, pos, ink::math::Identity());
    if (!effect) return nullptr;
    // The routine outlives this call, so it captures a Ref instead of the raw pointer; an object
    // destroyed before the time is up is then skipped.
    ink::Ref<ink::GameObject> ref(effect);
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [ref] {
            if (ink::GameObject* go = ref.get()) SceneObjectPool::Instance()->CollectObject(go);
        },
        durTime));
    return effect;
}

std::shared_ptr<ink::Prefab> PlayFxProxy::FindFxTemplate(std::string_view name) {
    // Matched by the path it was loaded from, which for the plain effect names is
    // the template's own name; a name with folders is then loaded once as well.
    constexpr std::string_view kPrefix = "Prefab/";
    for (const auto& t : fxTemplateList) {
        const std::string& p = t->path();
        // With the length fixed to the sum of both parts, prefix and suffix cannot overlap: "hit"
        // matches only the ten characters "Prefab/hit". No string is built for the comparison.
        if (p.size() == kPrefix.size() + name.size() && p.starts_with(kPrefix) && p.ends_with(name)) return t;
    }
    const std::string path = std::string(kPrefix) + std::string(name);
    auto prefab = ink::Resources::Load<ink::Prefab>(path);
    // A failed load is not remembered, so the next play of the same name tries again and logs
    // again.
    if (!prefab) {
        ink::Log::Error("PlayFx: no effect template " + path);
        return nullptr;
    }
    fxTemplateList.push_back(prefab);
    return prefab;
}
