/*
 * Drives the game-state singleton through switches and checks the exact order of what it asks of
 * the outside. ScreenLog puts recording callbacks into the manager's static hooks, so the state
 * change, the window closes and opens and the battle start all land in one list of strings. The
 * tests compare that list, the log or the stored state with the expected result. A ScreenLog has
 * to exist before the switch it is meant to record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/framework/GameStateMgr.h"
#include "tests/src/common/FreshProcess.h"

namespace {

// Records what the state machine asks of the screens.
struct ScreenLog {
    std::vector<std::string> calls;
    ScreenLog() {
        // The callbacks capture this, so they must not stay installed after the log is gone; the
        // destructor replaces them with empty ones.
        GameStateMgr::SetStateWindows({[this](int g) { calls.push_back("close" + std::to_string(g)); },
                                       [this](const char* w) { calls.push_back(std::string("open ") + w); }});
        GameStateMgr::SetBattleStarter([this] { calls.push_back("StartBattle"); });
        GameStateMgr::SetSwitchObserver([this](GameState from, GameState to) {
            // A value outside the enum has an empty name, so its number is written instead: 7
            // gives "state None>7". Only the target state has this fallback.
            const std::string toName = *GameStateName(to) ? GameStateName(to) : std::to_string(static_cast<int>(to));
            calls.push_back(std::string("state ") + GameStateName(from) + ">" + toName);
        });
    }
    ~ScreenLog() {
        GameStateMgr::SetStateWindows({});
        GameStateMgr::SetBattleStarter(nullptr);
        GameStateMgr::SetSwitchObserver(nullptr);
    }
};

class GameStateMgrTest : public inktest::FreshProcess {};

const std::vector<std::string> kCloseAll = {"close0", "close1", "close2", "close3", "close4"};

// Takes the first list by value, so kCloseAll can be passed in and stays unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(GameStateMgrTest, EverySwitchClosesTheGroupsThenOpensTheStatesScreen) {
    ScreenLog screens;
    GameStateMgr& mgr = GameStateMgr::Instance();
    mgr.SwitchState(GameState::Loading);
    mgr.SwitchState(GameState::Main);
    mgr.SwitchState(GameState::Battle);
    mgr.SwitchState(GameState::GameOver);
    mgr.SwitchState(GameState::None);
    std::vector<std::string> want;
    // The observer's entry comes first, then the five closes, then the open.
    want = Concat(Concat(want, {"state None>Loading"}), Concat(kCloseAll, {"open LoadingWindow"}));
    want = Concat(Concat(want, {"state Loading>Main"}), Concat(kCloseAll, {"open MainWindow"}));
    want = Concat(Concat(want, {"state Main>Battle"}), Concat(kCloseAll, {"open BattleWindow", "StartBattle"}));
    want = Concat(Concat(want, {"state Battle>GameOver"}), Concat(kCloseAll, {"open GameOverWindow"}));
    // None closes the groups like the other states but opens no window.
    want = Concat(Concat(want, {"state GameOver>None"}), kCloseAll);
    EXPECT_EQ(screens.calls, want);
    EXPECT_EQ(mgr.curState, GameState::None);
    EXPECT_EQ(mgr.PreState(), GameState::GameOver);
}

TEST_F(GameStateMgrTest, SwitchingToTheCurrentStateLogsAndStillRunsInFull) {
    GameStateMgr& mgr = GameStateMgr::Instance();
    // Made before ScreenLog exists, so the list below holds only the repeated switch.
    mgr.SwitchState(GameState::Battle);
    ScreenLog screens;
    ink::LogCapture log;
    mgr.SwitchState(GameState::Battle);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Info, "The Same State, Please Check Code"));
    EXPECT_EQ(screens.calls,
              Concat(Concat({"state Battle>Battle"}, kCloseAll), {"open BattleWindow", "StartBattle"}));
}

TEST_F(GameStateMgrTest, AnUndefinedStateIsKeptWithAnErrorAndOpensNothing) {
    ScreenLog screens;
    ink::LogCapture log;
    GameStateMgr& mgr = GameStateMgr::Instance();
    mgr.SwitchState(static_cast<GameState>(7));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Undefined:7"));
    EXPECT_EQ(static_cast<int>(mgr.curState), 7);
    EXPECT_EQ(screens.calls, Concat({"state None>7"}, kCloseAll));
}

// No ScreenLog is built here, so the test installs no window callbacks; the state must still
// change and nothing may be logged.
TEST_F(GameStateMgrTest, WithoutAWindowManagerASwitchChangesTheStateOnly) {
    ink::LogCapture log;
    GameStateMgr::Instance().SwitchState(GameState::Main);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_TRUE(log.lines().empty());
}
