/*
 * Merges the enabled groups from an object up to the top of its hierarchy into one effect, with
 * nothing cached, so a changed group counts at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {

void CanvasGroup::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "alpha", alpha);
    fields::Read(j, "interactable", interactable);
    fields::Read(j, "blocksRaycasts", blocksRaycasts);
    fields::Read(j, "ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    std::vector<const CanvasGroup*> groups;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents<CanvasGroup>(groups);
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested only after the object's groups are all merged, so their order on it does not
        // matter. A disabled group cannot stop the walk.
        if (stop) break;
    }
    return e;
}

}  // namespace ink
