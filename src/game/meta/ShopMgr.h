#pragma once
// The shop: one record per row of the shop table and the item in use, stored
// under "UseItemID" (default 0). Unlocking goes through the bus: a record whose
// condition holds posts TryUnLockItem [id], and this manager unlocks it after
// checking the condition again; a completed task (TaskComplete [task id])
// unlocks every item that waits for it.
#include <memory>
#include <vector>

#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/meta/ShopItemInfo.h"

class ShopMgr : public Singleton<ShopMgr> {
public:
    static constexpr const char* kClassName = "ShopMgr";

    std::vector<std::shared_ptr<ShopItemInfo>> itemInfoList;  // in table order

    // Start-up: builds the records (each refreshed), then registers
    // OnUnLockItem (TryUnLockItem) and OnTaskComplete (TaskComplete).
    void Init();
    void Clear();

    int UseItemId() const;
    // Stores the item in use and posts UseItemChange [id].
    void SetUseItemId(int id);

    // The first record with that item id, or nullptr.
    std::shared_ptr<ShopItemInfo> GetItemInfo(int id) const;
    // Unlocks the item when its condition holds; logs "iteminfo is null:" or
    // "Condition is Fail:" with the id otherwise.
    void TryUnLockItem(int id);
    bool HasNewItem() const;

    void OnUnLockItem(MsgArgs args);
    void OnTaskComplete(MsgArgs args);

private:
    void InitList();
    void InitMsg();
    void ClearMsg();
};
