#pragma once
// The reference tables of the game. At start-up InitBasic loads the shop table;
// the sign-in and task tables have the same form but are not loaded.
#include <functional>
#include <vector>

#include "engine/time/Routine.h"
#include "src/data/BaseRefDataMgr.h"

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    static constexpr const char* kClassName = "RefDataMgr";

    void InitBasic();
    // Runs the table-loading routines of `loaders` one after the other, between
    // the lines "RefDataMgr Init Start!!!" and "RefDataMgr Init End!!!".
    ink::Routine Init();

    // Tables that Init loads (none in the game).
    std::vector<std::function<ink::Routine()>> loaders;
};
