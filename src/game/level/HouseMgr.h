#pragma once
// The houses behind the door that soldiers rob at the end of a level: the
// children of the environment's "building-2/house", in child order, collected
// once at start-up (the environment stays for the whole run).
#include <vector>

#include "engine/scene/GameObject.h"
#include "src/framework/Singleton.h"

class HouseMgr : public Singleton<HouseMgr> {
public:
    static constexpr const char* kClassName = "HouseMgr";
    static constexpr const char* HOUSE_PATH = "building-2/house";

    // Needs LevelMgr's environment; without one (or without the house folder)
    // it logs an error and the list stays empty.
    void Init();
    const std::vector<ink::Ref<ink::GameObject>>& HouseList() const { return houseList; }

private:
    std::vector<ink::Ref<ink::GameObject>> houseList;
};
