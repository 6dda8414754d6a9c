#include "src/framework/ProcessState.h"

#include "engine/store/Store.h"
#include "src/analytics/SDKBundle.h"
#include "src/data/RefDataMgr.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/framework/Singleton.h"

void ResetProcessState() {
    Send::SetObserver(nullptr);
    Send::ClearAllHandlers();
    GameStateMgr::SetStateWindows({});
    GameStateMgr::SetBattleStarter({});
    GameStateMgr::SetSwitchObserver(nullptr);
    RefDataMgr::ClearTables();
    ZeltGames::Bundles::Internal::SDKBundle::ResetForTests();
    ISingleton::DestroyAll();
    ink::Store::Close();  // the store is in memory and empty until the next Open
    // A destructor may have registered a handler again.
    Send::ClearAllHandlers();
}
