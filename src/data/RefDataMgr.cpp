#include "src/data/RefDataMgr.h"

#include "src/data/RefShop.h"
#include "src/data/RefSign.h"
#include "src/data/RefTask.h"

// The shop comes first, as every start-up has loaded it; the sign-in and task
// tables follow so that the sign-in calendar and the task-unlocked shop items
// have their rows when their managers start.
void RefDataMgr::InitBasic() {
    LoadGeneric(RefShop::cacheMap);
    LoadGeneric(RefSign::cacheMap);
    LoadGeneric(RefTask::cacheMap);
}

ink::Routine RefDataMgr::Init() {
    ink::Log::Info("RefDataMgr Init Start!!!");
    for (auto& load : loaders) co_await load();
    ink::Log::Info("RefDataMgr Init End!!!");
}

void RefDataMgr::ClearTables() {
    RefShop::cacheMap.clear();
    RefSign::cacheMap.clear();
    RefTask::cacheMap.clear();
    pendings = 0;
}
