#pragma once
// Plays a named visual effect at a position for a lifetime, on top of the
// object pool: the effect's name is its pool key, and the effect is returned to
// the pool (deactivated) `durTime` seconds of scaled time later. Overlapping
// plays of one effect use separate copies. Each effect template ("Prefab/" +
// name) is loaded once, on its first play.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "src/framework/Singleton.h"

class PlayFxProxy : public Singleton<PlayFxProxy> {
public:
    static constexpr const char* kClassName = "PlayFxProxy";

    // The effect's object (callers may scale or turn it), placed with the
    // identity rotation; nullptr when the effect's template does not exist.
    ink::GameObject* PlayFx(std::string_view name, const ink::Vec3& pos, float durTime);
    // The loaded template named `name` (exact, case-sensitive), else loaded from
    // "Prefab/" + name and kept; nullptr (with an error) when there is none.
    std::shared_ptr<ink::Prefab> FindFxTemplate(std::string_view name);

    const std::vector<std::shared_ptr<ink::Prefab>>& templates() const { return fxTemplateList; }

private:
    std::vector<std::shared_ptr<ink::Prefab>> fxTemplateList;
};
