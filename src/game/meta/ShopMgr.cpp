/*
 * Keeps the shop's records in memory and turns unlock requests and finished tasks into unlocks,
 * with the item in use held in the local save. Init builds the list before registering the
 * handlers, so a message finds records to act on. A TryUnLockItem message passes through
 * OnUnLockItem to TryUnLockItem, which tests the condition and then has the record unlock itself.
 * A TaskComplete message unlocks the matching records directly.
 */
#include "src/game/meta/ShopMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "src/framework/Send.h"
#include "src/game/meta/MetaOrder.h"

namespace {
constexpr const char* kUseItemKey = "UseItemID";
}

void ShopMgr::Init() {
    InitList();
    InitMsg();
    const auto unlocked = std::count_if(itemInfoList.begin(), itemInfoList.end(),
                                        [](const auto& i) { return i->itemState != ShopItemState::Lock; });
    ink::Log::Info("ShopMgr Init: " + std::to_string(itemInfoList.size()) + " items, " + std::to_string(unlocked) +
                   " usable, item in use " + std::to_string(UseItemId()));
}

void ShopMgr::Clear() { ClearMsg(); }

void ShopMgr::InitList() {
    // A repeated Init starts from an empty list; holders of earlier records keep them alive, but
    // lookups no longer find them.
    itemInfoList.clear();
    for (const auto& row : RowsInTableOrder(RefShop::cacheMap))
        itemInfoList.push_back(std::make_shared<ShopItemInfo>(row));
}

void ShopMgr::InitMsg() {
    Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of<&ShopMgr::OnUnLockItem>(this));
    Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&ShopMgr::OnTaskComplete>(this));
}

void ShopMgr::ClearMsg() {
    // Must name the same methods and object as InitMsg, so change the two together.
    Send::UnregisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of<&ShopMgr::OnUnLockItem>(this));
    Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&ShopMgr::OnTaskComplete>(this));
}

int ShopMgr::UseItemId() const { return LocalSave::GetInt(kUseItemKey, 0); }

void ShopMgr::SetUseItemId(int id) {
    // The id is stored before the post, so a handler that calls UseItemId reads the new one.
    LocalSave::SetInt(kUseItemKey, id);
    Send::SendMsg(SendType::UseItemChange, {MsgArg{static_cast<int32_t>(id)}});
}

std::shared_ptr<ShopItemInfo> ShopMgr::GetItemInfo(int id) const {
    for (const auto& item : itemInfoList)
        if (item->Id() == id) return item;
    return nullptr;
}

void ShopMgr::TryUnLockItem(int id) {
    std::shared_ptr<ShopItemInfo> item = GetItemInfo(id);
    if (!item) {
        ink::Log::Error("iteminfo is null:" + std::to_string(id));
        return;
    }
    if (!item->CanUnLock()) {
        ink::Log::Error("Condition is Fail:" + std::to_string(id));
        return;
    }
    item->UnLock();
}

bool ShopMgr::HasNewItem() const {
    for (const auto& item : itemInfoList)
        if (item->HasNewItem()) return true;
    return false;
}

void ShopMgr::OnUnLockItem(MsgArgs args) { TryUnLockItem(ArgInt(args, 0)); }

void ShopMgr::OnTaskComplete(MsgArgs args) {
    const int taskId = ArgInt(args, 0);
    // Unlocking posts UnLockItemSuccess, whose handlers may rebuild views of the
    // list: walk a copy.
    const std::vector<std::shared_ptr<ShopItemInfo>> items = itemInfoList;
    // No CanUnLock call is needed: TaskInfo stores and refreshes the completion before it posts
    // TaskComplete. Several items may wait for one task, so the walk does not stop at the first
    // match.
    for (const auto& item : items)
        if (item->refShop->UnLockType == UnLockType::Task && item->refShop->Param == taskId) item->UnLock();
}
