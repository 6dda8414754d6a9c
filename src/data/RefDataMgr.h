#pragma once
// The reference tables of the game. At start-up InitBasic loads the shop table,
// then the sign-in and task tables of the same form.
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

    // Empties every table's cacheMap and forgets pending loads (for fixtures
    // that boot the game more than once in a process).
    static void ClearTables();

    // Tables that Init loads (none in the game).
    std::vector<std::function<ink::Routine()>> loaders;
};
