/*
 * Looks up the house folder under the environment and stores its children; Init appends, so it
 * must run once, after LevelMgr has created the environment.
 */
#include "src/game/level/HouseMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "src/game/level/LevelMgr.h"

void HouseMgr::Init() {
    ink::Transform* env = LevelMgr::Instance().EnvTF;
    ink::Transform* houses = env ? env->Find(HOUSE_PATH) : nullptr;
    if (!houses) {
        ink::Log::Error(std::string("HouseMgr: the environment has no \"") + HOUSE_PATH + "\"; no houses to rob");
        return;
    }
    for (int i = 0; i < houses->childCount(); ++i) houseList.emplace_back(&houses->GetChild(i)->gameObject());
}
