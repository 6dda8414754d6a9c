#pragma once
// One shop item: a row of the shop table and its state. An item is CanUse once
// "UnLockItemId" + id is stored true, InUse when it is the shop's item in use
// (whatever its unlock), Lock otherwise. Unlocking by gold only compares the
// price with the gold of the level: no gold is taken.
#include <memory>
#include <string>

#include "src/data/RefShop.h"
#include "src/game/meta/MetaEnums.h"

class ShopItemInfo {
public:
    // Refreshed on creation.
    explicit ShopItemInfo(std::shared_ptr<RefShop> row);

    std::shared_ptr<RefShop> refShop;
    ShopItemState itemState = ShopItemState::Lock;

    int Id() const { return refShop->ItemId; }

    void Refresh();
    // Stores the unlock, refreshes, posts UnLockItemSuccess [the new state].
    void UnLock();
    // None: always; Gold: Param <= the current gold; Task: task Param complete.
    bool CanUnLock() const;
    // Unlocked when not Lock; Success (after posting TryUnLockItem [id]) when
    // CanUnLock; Fail otherwise.
    UnLockItemResult TryUnLockItem();
    // A CanUse item whose "NewItemId" + id flag reads 1 (default 1).
    bool HasNewItem() const;
    // Whether "NewItemId" + id reads 1 (default 0).
    bool FindItem() const;
    // Desc, with {0} filled by the price (Gold) or the task's Condition (Task).
    std::string GetDesc() const;
    // "<color=#00FF00>{0}</color>/{1}" (red "#FF0000" while the condition does
    // not hold) with gold and price, or the task's value and Condition; empty
    // for None.
    std::string GetProgress() const;
};

// `format` with every "{0}" replaced by `value`; other braces are left as they
// are (a Desc comes from a table and may be malformed).
std::string FormatOne(const std::string& format, const std::string& value);
