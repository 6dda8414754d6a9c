// The shop and the daily sign-in in the running game: their managers start
// from the shipped tables, and their windows, opened by input-script steps,
// sign in, unlock and pick items.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UISystem.h"
#include "src/data/LocalSave.h"
#include "src/framework/Send.h"
#include "src/game/meta/ShopMgr.h"
#include "src/game/meta/SignDate.h"
#include "src/game/meta/SignMgr.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/ShopWindow.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;

// Level and text must both match a whole log line, so a message with another count in it is not
// found.
bool Logged(const GameHarness& game, const std::string& level, const std::string& text) {
    for (const auto& l : game.Lines("log"))
        if (l["level"] == level && l["text"] == text) return true;
    return false;
}
// Counts over the whole run, not from a mark: a later check in the same test sees the earlier
// posts too.
int Posts(const GameHarness& game, const std::string& id) {
    int n = 0;
    for (const std::string& m : game.MessageIds()) n += m == id;
    return n;
}
// A refused click fails the test with the path and the reason but does not stop it, so callers may
// ignore the result.
bool Click(const std::string& path) {
    std::string error;
    const bool clicked = ink::UI::ClickButtonAt(path, error);
    if (!clicked) ADD_FAILURE() << path << ": " << error;
    return clicked;
}
// The parser throws on malformed JSON, so a slip in a script ends the test before the game is
// built.
GameHarness::Options Script(const char* json) {
    GameHarness::Options o;
    o.inputScript = nlohmann::json::parse(json);
    return o;
}

TEST(MetaScenario, StartUpBuildsTheListsFromTheShippedTables) {
    GameHarness game;
    game.Step(2);
    // The row counts are part of the text: a row added to one of these tables needs its number
    // changed here and in the Init lines below.
    EXPECT_TRUE(Logged(game, "info", "LoadTable:<shop> end !!! cnt:8"));
    EXPECT_TRUE(Logged(game, "info", "LoadTable:<sign> end !!! cnt:7"));
    EXPECT_TRUE(Logged(game, "info", "LoadTable:<task> end !!! cnt:5"));
    EXPECT_TRUE(Logged(game, "info", "ShopMgr Init: 8 items, 1 usable, item in use 0"));
    EXPECT_TRUE(Logged(game, "info", "TaskMgr Init: 5 tasks, 0 complete"));
    // Never signed counts as signed yesterday, hence 1 day, and day 1 can be taken at once.
    EXPECT_TRUE(Logged(game, "info", "SignMgr Init: 7 days, 0 signed, days since the last sign-in: 1"));
    for (const auto& l : game.Lines("log")) EXPECT_NE(l["level"], "error") << l["text"];
}

TEST(MetaScenario, TheSignInWindowPaysOneDayADay) {
    SignDate today;
    today.year = 2026, today.month = 12, today.day = 24, today.hour = 23, today.minute = 59;
    // The clock reads the local by reference, so changing its fields later moves the game's date
    // without setting the clock again.
    SignDate::SetClock([&today] { return today; });
    // Puts the clock back however the test ends, since the lambda must not outlive the date it
    // refers to. Declared after that date and before the game, it runs once the game is gone and
    // while the date still exists.
    struct ClockBack {
        ~ClockBack() { SignDate::SetClock(nullptr); }
    } clockBack;
    GameHarness game(Script(R"([
        {"frame": 5, "do": "open", "window": "SignWindow"},
        {"frame": 30, "do": "click", "button": "SignWindow/panelDay/dayPrefab1/btnCanGet"}
    ])"));
    // Runs past the click at frame 30, which itself leaves the window 25 frames after its opening.
    game.Step(40);
    EXPECT_EQ(game.Snapshot()["gold"], 20);
    EXPECT_EQ(Posts(game, "SignDayChange"), 1);
    // The clock stands at 23:59 but midnight is stored: sign-ins are counted by date, not by hours
    // passed.
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2026-12-24T00:00:00");
    // Looks the window up at each call, so it also serves after the reopening. A path that is not
    // found counts as not shown.
    auto shown = [](const char* path) {
        ink::Transform* t = WindowMgr::Instance().GetWindow("SignWindow")->transform().Find(path);
        return t && t->gameObject().activeSelf();
    };
    // Day 1 shows its tick; day 2 waits for tomorrow, and its lock does nothing.
    EXPECT_TRUE(shown("panelDay/dayPrefab1/imgGet"));
    EXPECT_FALSE(shown("panelDay/dayPrefab1/btnCanGet"));
    EXPECT_TRUE(shown("panelDay/dayPrefab2/btnLock"));
    Click("SignWindow/panelDay/dayPrefab2/btnLock");
    game.Step(2);
    // Still the one post of day 1, as the count covers the whole run.
    EXPECT_EQ(Posts(game, "SignDayChange"), 1);

    // Reopened after midnight, the window offers day 2.
    Click("SignWindow/btnClose");
    game.Step(30);
    // Two minutes after 23:59 is already another date, which is all that day 2 needs.
    today.day = 25, today.hour = 0, today.minute = 1;
    WindowMgr::Instance().OpenWindow("SignWindow");
    game.Step(30);
    EXPECT_TRUE(shown("panelDay/dayPrefab2/btnCanGet"));
    EXPECT_TRUE(shown("panelDay/dayPrefab3/btnLock"));
    Click("SignWindow/panelDay/dayPrefab2/btnCanGet");
    game.Step();
    // 20 for day 1 and 30 for day 2.
    EXPECT_EQ(game.Snapshot()["gold"], 50);
    EXPECT_EQ(SignMgr::Instance().SignDay(), 2);
}

TEST(MetaScenario, TheShopWindowUnlocksByGoldAndPutsTheItemInUse) {
    GameHarness game(Script(R"([{"frame": 5, "do": "open", "window": "ShopWindow"}])"));
    game.Step(30);
    auto* shop = dynamic_cast<ShopWindow*>(WindowMgr::Instance().GetWindow("ShopWindow"));
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->hasOpen);
    ASSERT_EQ(shop->itemViews().size(), 8u);
    // The child named plain "item" stays hidden; the clicks below go to item2, which stands for
    // the item with id 1.
    EXPECT_FALSE(shop->gameObject().transform().Find("Panel/items/item")->gameObject().activeSelf());

    // Item 1 costs 50 gold: too dear at 0, then unlocked without paying.
    Click("ShopWindow/Panel/items/item2");
    game.Step();
    EXPECT_EQ(Posts(game, "UnLockItemSuccess"), 0);
    // 60 covers the price of 50, and the check further down finds all 60 still there.
    Send::SendMsg(SendType::AddGold, {MsgArg{60}});
    Click("ShopWindow/Panel/items/item2");
    game.Step();
    // One post for two clicks: the click at 0 gold is turned down before anything is sent.
    EXPECT_EQ(Posts(game, "TryUnLockItem"), 1);
    EXPECT_EQ(Posts(game, "UnLockItemSuccess"), 1);
    EXPECT_EQ(game.Snapshot()["gold"], 60);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(1)->itemState, ShopItemState::CanUse);

    // The same button acts by the item's state: the last click unlocked it, this one puts it in
    // use.
    Click("ShopWindow/Panel/items/item2");
    game.Step();
    // The default of -1 tells a value that was never stored from item 0.
    EXPECT_EQ(LocalSave::GetInt("UseItemID", -1), 1);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(1)->itemState, ShopItemState::InUse);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(0)->itemState, ShopItemState::Lock);  // the old one is no longer in use
    EXPECT_TRUE(shop->gameObject().transform().Find("Panel/items/item2/imgInUse")->gameObject().activeSelf());

    Click("ShopWindow/btnClose");
    // Closing is given 30 frames. The window is switched off rather than destroyed, so the pointer
    // can still be read.
    game.Step(30);
    EXPECT_FALSE(shop->hasOpen);
    EXPECT_FALSE(shop->gameObject().activeSelf());
}

TEST(MetaScenario, OpeningAWindowThatDoesNotExistIsAnErrorNamingTheStep) {
    GameHarness game(Script(R"([{"frame": 2, "do": "open", "window": "NoSuchWindow"}])"));
    game.Step(4);
    // Steps are numbered from 1, and the message gives both the window's name and the path looked
    // up for it.
    EXPECT_TRUE(Logged(game, "error", "input script step 1: no window \"NoSuchWindow\" to open (ui/Win_NoSuchWindow)"));
}

}  // namespace
