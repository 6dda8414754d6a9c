#include "src/data/RefDataMgr.h"

#include "src/data/RefShop.h"

void RefDataMgr::InitBasic() { LoadGeneric(RefShop::cacheMap); }

ink::Routine RefDataMgr::Init() {
    ink::Log::Info("RefDataMgr Init Start!!!");
    for (auto& load : loaders) co_await load();
    ink::Log::Info("RefDataMgr Init End!!!");
}
