/*
 * Tracks one shop item's state and answers whether it can be unlocked, what its texts say and
 * whether it is new. The state is rebuilt from the local save and the shop's item in use, so a
 * change in either shows up only after Refresh. Unlocking goes in two steps: TryUnLockItem checks
 * the condition and posts a request, and UnLock writes the flag, refreshes and posts the success.
 */
#include "src/game/meta/ShopItemInfo.h"

#include <utility>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "src/framework/Send.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/meta/ShopMgr.h"
#include "src/game/meta/TaskMgr.h"

namespace {
std::string UnlockKey(int id) { return "UnLockItemId" + std::to_string(id); }
std::string NewKey(int id) { return "NewItemId" + std::to_string(id); }

std::string Progress(bool met, int value, int target) {
    std::string s = met ? "<color=#00FF00>{0}</color>/{1}" : "<color=#FF0000>{0}</color>/{1}";
    s = FormatOne(s, std::to_string(value));
    // The number put in for {0} cannot contain "{1}", so the find hits the template's own marker;
    // 30 of 50 reads 30/50 with only the 30 coloured.
    const size_t at = s.find("{1}");
    return s.replace(at, 3, std::to_string(target));
}

void NotDefined(UnLockType type) { ink::Log::Error("not define type:" + EnumText(type)); }
}  // namespace

std::string FormatOne(const std::string& format, const std::string& value) {
    std::string out;
    out.reserve(format.size() + value.size());
    for (size_t i = 0; i < format.size();) {
        // Inserted text is not scanned again, so a value that contains {0} is kept as it is; near
        // the end compare sees fewer than three characters and does not match.
        if (format.compare(i, 3, "{0}") == 0) {
            out += value;
            i += 3;
        } else {
            out += format[i++];
        }
    }
    return out;
}

ShopItemInfo::ShopItemInfo(std::shared_ptr<RefShop> row) : refShop(std::move(row)) { Refresh(); }

void ShopItemInfo::Refresh() {
    itemState = LocalSave::GetBool(UnlockKey(Id()), false) ? ShopItemState::CanUse : ShopItemState::Lock;
    // Checked last, so the item in use is InUse even with no saved unlock flag.
    if (ShopMgr::Instance().UseItemId() == Id()) itemState = ShopItemState::InUse;
}

void ShopItemInfo::UnLock() {
    LocalSave::SetBool(UnlockKey(Id()), true);
    // Refresh reads the flag just saved, so the message below carries the new state.
    Refresh();
    Send::SendMsg(SendType::UnLockItemSuccess, {MsgArg{MakeEnumArg(itemState)}});
}

bool ShopItemInfo::CanUnLock() const {
    switch (refShop->UnLockType) {
        case UnLockType::None: return true;
        // Param is a gold price here and a task id in the next case; having exactly the price is
        // enough.
        case UnLockType::Gold: return refShop->Param <= CurrencyMgr::Instance().Gold();
        case UnLockType::Task: return TaskMgr::Instance().TaskHasComplete(refShop->Param);
    }
    NotDefined(refShop->UnLockType);
    return false;
}

UnLockItemResult ShopItemInfo::TryUnLockItem() {
    if (itemState != ShopItemState::Lock) return UnLockItemResult::Unlocked;
    if (!CanUnLock()) return UnLockItemResult::Fail;
    Send::SendMsg(SendType::TryUnLockItem, {MsgArg{static_cast<int32_t>(Id())}});
    return UnLockItemResult::Success;
}

bool ShopItemInfo::HasNewItem() const {
    // A key never saved counts as new here, while FindItem reads the same missing key as false.
    return itemState == ShopItemState::CanUse && LocalSave::GetBool(NewKey(Id()), true);
}

bool ShopItemInfo::FindItem() const { return LocalSave::GetBool(NewKey(Id()), false); }

std::string ShopItemInfo::GetDesc() const {
    switch (refShop->UnLockType) {
        case UnLockType::None: return refShop->Desc;
        case UnLockType::Gold: return FormatOne(refShop->Desc, std::to_string(refShop->Param));
        case UnLockType::Task: {
            std::shared_ptr<TaskInfo> task = TaskMgr::Instance().GetTaskInfo(refShop->Param);
            if (!task) {
                ink::Log::Error("taskinfo is null:" + std::to_string(refShop->Param));
                return refShop->Desc;
            }
            // The text shows the task's target value, not Param, which is only its id.
            return FormatOne(refShop->Desc, std::to_string(task->refTask->Condition));
        }
    }
    NotDefined(refShop->UnLockType);
    return std::string();
}

std::string ShopItemInfo::GetProgress() const {
    switch (refShop->UnLockType) {
        case UnLockType::None: return std::string();
        case UnLockType::Gold: return Progress(CanUnLock(), CurrencyMgr::Instance().Gold(), refShop->Param);
        case UnLockType::Task: {
            std::shared_ptr<TaskInfo> task = TaskMgr::Instance().GetTaskInfo(refShop->Param);
            if (!task) {
                ink::Log::Error("taskinfo is null:" + std::to_string(refShop->Param));
                return std::string();
            }
            // The colour comes from CanUnLock, not from comparing the two numbers shown.
            return Progress(CanUnLock(), task->CurValue(), task->refTask->Condition);
        }
    }
    NotDefined(refShop->UnLockType);
    return std::string();
}
