// Shop items: their states from the store, unlocking by gold and by a finished
// task through the bus, the item in use, and the texts the shop window shows.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "tests/src/game/meta/MetaFixture.h"

namespace {
using namespace metatest;

// The ids are out of order on purpose of the order test: sorted records would give 2, 5, 7, 8.
// Param is a price for Gold and a task id for Task, so item 7 waits for task 1, while item 8 names
// task 9, which the task table does not have.
constexpr const char* kShop =
    "shop\nItemId\tUnLockType\tParam\tDesc\n"
    "5\tNone\t0\tBlue ink\n"
    "2\tGold\t120\t{0} gold\n"
    "7\tTask\t1\tSign in {0} days\n"
    "8\tTask\t9\tNo such task {0}\n";
constexpr const char* kTask = "task\nTaskId\tTaskType\tCondition\n1\tSignInDay\t3\n2\tBestScore\t100\n";

// The rows go in after the base set-up, which clears the tables. Start is left to each test, so
// that it can fill the store before the managers read it.
struct Shop : Meta {
    void SetUp() override {
        Meta::SetUp();
        LoadRows<RefShop>(kShop);
        LoadRows<RefTask>(kTask);
    }
    // Only for ids in the table above; for others GetItemInfo returns null.
    ShopItemInfo& Item(int id) { return *ShopMgr::Instance().GetItemInfo(id); }
};

TEST_F(Shop, RecordsFollowTheTableOrderAndTakeTheirStatesFromTheStore) {
    LocalSave::SetBool("UnLockItemId2", true);
    LocalSave::SetInt("UseItemID", 7);  // in use, though never unlocked
    Start();
    std::vector<int> ids;
    for (const auto& i : ShopMgr::Instance().itemInfoList) ids.push_back(i->Id());
    EXPECT_EQ(ids, (std::vector<int>{5, 2, 7, 8}));
    EXPECT_EQ(Item(5).itemState, ShopItemState::Lock);
    EXPECT_EQ(Item(2).itemState, ShopItemState::CanUse);
    EXPECT_EQ(Item(7).itemState, ShopItemState::InUse);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(3), nullptr);

    // New-item flags: only a usable item can be new, and nothing writes the key.
    EXPECT_TRUE(ShopMgr::Instance().HasNewItem());
    EXPECT_FALSE(Item(2).FindItem());
    // With this key at 0 nothing new is left, so neither the locked items nor item 7, in use,
    // count as new.
    LocalSave::SetInt("NewItemId2", 0);
    EXPECT_FALSE(ShopMgr::Instance().HasNewItem());
}

TEST_F(Shop, GoldUnlocksWithoutTakingTheGold) {
    Start();
    ink::LogCapture log;
    // One below the price of 120, to pin the limit; 120 itself is enough further down.
    CurrencyMgr::Instance().SetGold(119);
    posts.clear();
    EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_TRUE(posts.empty());
    ShopMgr::Instance().TryUnLockItem(2);  // the handler checks the condition again
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Condition is Fail:2"));
    EXPECT_EQ(Item(2).itemState, ShopItemState::Lock);

    CurrencyMgr::Instance().SetGold(120);
    posts.clear();
    EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Success);
    // The item asks by a post, and the unlock is done and answered within the same call, with no
    // frame in between.
    EXPECT_EQ(posts, (Posts{"TryUnLockItem 2", "UnLockItemSuccess CanUse"}));
    EXPECT_EQ(Item(2).itemState, ShopItemState::CanUse);
    EXPECT_TRUE(LocalSave::GetBool("UnLockItemId2", false));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 120);
    EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Unlocked);

    ShopMgr::Instance().TryUnLockItem(4);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "iteminfo is null:4"));
}

TEST_F(Shop, AFinishedTaskUnlocksTheItemsWaitingForItAndAMissingTaskNeverUnlocks) {
    Start();
    ink::LogCapture log;
    EXPECT_EQ(Item(7).TryUnLockItem(), UnLockItemResult::Fail);
    // The counter reaches the condition of 3, task 1 completes, and its post unlocks item 7, whose
    // Param is 1. All of it happens inside this call.
    TaskMgr::Instance().TaskValueChange(TaskType::SignInDay, 3);
    EXPECT_EQ(posts, (Posts{"TaskValueChange", "TaskComplete 1", "UnLockItemSuccess CanUse"}));
    EXPECT_EQ(Item(7).itemState, ShopItemState::CanUse);

    EXPECT_EQ(Item(8).TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "taskinfo is null:9"));
}

TEST_F(Shop, PickingTheItemInUseStoresItAndPostsTheChange) {
    Start();
    // Item 2 is still locked at 0 gold: SetUseItemId stores the id it is given, and whether the
    // item may be picked is up to the caller.
    ShopMgr::Instance().SetUseItemId(2);
    EXPECT_EQ(posts, (Posts{"UseItemChange 2"}));
    EXPECT_EQ(LocalSave::GetInt("UseItemID", 0), 2);
    Item(2).Refresh();
    EXPECT_EQ(Item(2).itemState, ShopItemState::InUse);
}

TEST_F(Shop, DescriptionsAndProgressFillTheirPlaceholders) {
    // Stored before Start, because a task record reads its counter then and does not follow later
    // writes by itself.
    LocalSave::SetInt(TaskType::SignInDay, 1);
    Start();
    CurrencyMgr::Instance().SetGold(80);
    // Opened after Start, so that the error count below covers the texts alone.
    ink::LogCapture log;
    // A task item shows the task's condition, 3, not its own Param of 1. Item 5 has no condition
    // and so no progress; item 8 keeps its placeholder because there is no task to fill it from.
    struct Case {
        int id;
        const char* desc;
        const char* progress;
    } cases[] = {
        {5, "Blue ink", ""},
        {2, "120 gold", "<color=#FF0000>80</color>/120"},
        {7, "Sign in 3 days", "<color=#FF0000>1</color>/3"},
        {8, "No such task {0}", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Item(c.id).GetDesc(), c.desc) << c.id;
        EXPECT_EQ(Item(c.id).GetProgress(), c.progress) << c.id;
    }
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 2);  // item 8: "taskinfo is null:9" for each text
    CurrencyMgr::Instance().SetGold(500);
    // Green once the price is reached, and the gold is shown in full, not cut to 120.
    EXPECT_EQ(Item(2).GetProgress(), "<color=#00FF00>500</color>/120");
    // A malformed format text is shown as it is, never refused.
    EXPECT_EQ(FormatOne("{1} {0} {", "7"), "{1} 7 {");
}

}  // namespace
