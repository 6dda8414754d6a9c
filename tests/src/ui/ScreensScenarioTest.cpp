// The screens in the running game: boot, the start button, the battle HUD and
// the result screen, through the real window layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/TransformHelper.h"
#include "src/ui/UIRootTwoD.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/BattleWindow.h"
#include "src/ui/windows/GameOverWindow.h"
#include "src/ui/windows/LoadingWindow.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;
using Strings = std::vector<std::string>;

// Looks the window up by its class name and casts it. The result is null if there is no such
// window or it has another type, so callers assert it or rely on the window existing.
template <class T>
T* Window() {
    return dynamic_cast<T*>(WindowMgr::Instance().GetWindow(T::kClassName));
}
// Both conditions matter: a closing window clears hasOpen at once but stays active until its exit
// animation ends, and an open one could sit under an inactive parent.
bool Shown(const char* name) {
    BaseWindow* w = WindowMgr::Instance().GetWindow(name);
    return w && w->hasOpen && w->gameObject().activeInHierarchy();
}
// Target of the latest state change in the game's log, or an empty string before the first one.
std::string LastState(const GameHarness& game) {
    auto states = game.Lines("state");
    return states.empty() ? "" : states.back()["to"].get<std::string>();
}
// Records the UI system's own reason for a refused click and returns false, so that a caller's
// ASSERT_TRUE can stop the test there.
bool Click(const std::string& path) {
    std::string error;
    bool clicked = ink::UI::ClickButtonAt(path, error);
    if (!clicked) ADD_FAILURE() << path << ": " << error;
    return clicked;
}
// Searches the messages of the whole run so far, so a false result also means that the message was
// not sent earlier.
bool HasMessage(const GameHarness& game, const std::string& id) {
    for (const std::string& m : game.MessageIds())
        if (m == id) return true;
    return false;
}

TEST(Screens, BootShowsTheLoadingScreenThenOnlyTheMainScreenOnItsCanvas) {
    GameHarness game;
    game.Step(30);
    EXPECT_EQ(WindowMgr::Instance().openList(), Strings{"MainWindow"});
    EXPECT_TRUE(Shown("MainWindow"));
    // Loading was created, opened and closed (its fade-out is over).
    BaseWindow* loading = WindowMgr::Instance().GetWindow("LoadingWindow");
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->gameObject().activeSelf());
    ASSERT_NE(UIRootTwoD::Instance(), nullptr);
    EXPECT_EQ(loading->transform().parent(), UIRootTwoD::Instance()->normalCanvas);
    // The result screen can be fetched although the game has not reached GameOver; it belongs on
    // the modal canvas, while the loading screen is on the normal one.
    EXPECT_EQ(Window<GameOverWindow>()->transform().parent(), UIRootTwoD::Instance()->modalCanvas);
    // No window, template or UI-root trouble on the way.
    for (const auto& l : game.Lines("log")) {
        const std::string text = l["text"].get<std::string>();
        bool aboutWindows = false;
        // The first letter is left off so that "Window" and "window" both match. The two Chinese
        // words mean "window" and "script".
        for (const char* word : {"indow", "UIRoot", "窗口", "脚本", "Canvas"})
            if (text.find(word) != std::string::npos) aboutWindows = true;
        EXPECT_FALSE(l["level"] == "error" && aboutWindows) << text;
    }
}

TEST(Screens, TheStartButtonOpensTheBattleScreenAndSwitchesToBattle) {
    GameHarness::Options options;
    options.inputScript = nlohmann::json::parse(R"([{"frame": 10, "do": "click", "button": "MainWindow/Root/btnStart"}])");
    GameHarness game(options);
    // Stops just before the scripted click at frame 10, so the state must still be Main.
    game.Step(9);
    EXPECT_EQ(LastState(game), "Main");
    // Forty frames in all, enough for the click, the switch and the main screen's fade-out.
    game.Step(31);
    EXPECT_EQ(LastState(game), "Battle");
    EXPECT_TRUE(Shown("BattleWindow"));
    BaseWindow* main = WindowMgr::Instance().GetWindow("MainWindow");
    EXPECT_FALSE(main->hasOpen);
    EXPECT_FALSE(main->gameObject().activeSelf());  // after its fade-out
    EXPECT_EQ(WindowMgr::Instance().openList(), Strings{"BattleWindow"});

    // Entering Battle again closes the battle screen with its group and opens it again.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(20);
    EXPECT_TRUE(Shown("BattleWindow"));
    EXPECT_EQ(WindowMgr::Instance().openList(), Strings{"BattleWindow"});
    // The close and the reopening both touch the same canvas group; full alpha shows that the
    // fade-out did not win over the fade-in.
    EXPECT_EQ(Window<BattleWindow>()->canvasGroup->alpha, 1.0f);
}

TEST(Screens, EverySwitchClosesTheWindowsOfEveryGroupIncludingGroupZero) {
    GameHarness game;
    game.Step(2);
    WindowMgr& mgr = WindowMgr::Instance();
    mgr.OpenWindow("SettingWindow");  // group 0, masked, closes on a tap beside it
    BaseWindow* setting = mgr.GetWindow("SettingWindow");
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(setting->mask, nullptr);
    ASSERT_TRUE(setting->emptyClose);
    // Kept in a local because the window gives its mask back on closing, and the checks below
    // follow the mask itself.
    MaskItemView* mask = setting->mask;
    game.Step(20);
    EXPECT_TRUE(Shown("SettingWindow"));

    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(20);  // past its scale-and-fade exit
    EXPECT_FALSE(setting->hasOpen);
    EXPECT_FALSE(setting->gameObject().activeSelf());
    // None marks the mask as free for the next window that needs one.
    EXPECT_EQ(mask->State, UIMaskState::None);
    EXPECT_EQ(mgr.openList(), Strings{"BattleWindow"});

    // The pause window takes the freed mask; a tap beside its panel closes it.
    mgr.OpenWindow("PauseWindow");
    BaseWindow* pause = mgr.GetWindow("PauseWindow");
    EXPECT_EQ(pause->mask, mask);
    // Still a single mask after two masked windows: it was reused, not created a second time.
    EXPECT_EQ(mgr.maskItemViewList().size(), 1u);
    ASSERT_TRUE(Click("PauseWindow/EmptyClose"));
    // Checked without running a frame: hasOpen falls in the click itself, ahead of any exit
    // animation.
    EXPECT_FALSE(pause->hasOpen);
}

TEST(Screens, TheBattleScreenShowsWhatItsMessagesCarryOnlyWhileOpen) {
    GameHarness game;
    game.Step(2);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(20);
    BattleWindow* hud = Window<BattleWindow>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->txtGold->text(), "0");
    EXPECT_EQ(hud->imgKingHP->fillAmount(), 1.0f);

    // GoldChange carries two values and the screen shows the second, so 1 and 7 give "7". Messages
    // are delivered inside SendMsg, which is why no frame is run before the checks.
    Send::SendMsg(SendType::GoldChange, {MsgArg{1}, MsgArg{7}});
    Send::SendMsg(SendType::KingHPChange, {MsgArg{0.5f}});
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{12}});
    Send::SendMsg(SendType::EnemyCountChange, {MsgArg{4}});
    EXPECT_EQ(hud->txtGold->text(), "7");
    EXPECT_EQ(hud->imgKingHP->fillAmount(), 0.5f);
    EXPECT_EQ(hud->txtSoldierCount->text(), "12");
    EXPECT_EQ(hud->txtEnemyCount->text(), "4");

    // Phase change: all panels hide; the camera's arrival brings the counts
    // back, the king's arrival its bar.
    Send::SendMsg(SendType::ToNextPhase);
    EXPECT_FALSE(hud->kingHPGO->activeSelf());
    EXPECT_FALSE(hud->soldierCountGO->activeSelf());
    // The two arrivals are separate: MoveOver brings back both counts but must leave the king's
    // bar hidden until ShowKingHP.
    Send::SendMsg(SendType::MoveOver);
    EXPECT_TRUE(hud->soldierCountGO->activeSelf());
    EXPECT_TRUE(hud->enemyCountGO->activeSelf());
    EXPECT_FALSE(hud->kingHPGO->activeSelf());
    Send::SendMsg(SendType::ShowKingHP);
    EXPECT_TRUE(hud->kingHPGO->activeSelf());
    Send::SendMsg(SendType::HideUI);
    EXPECT_FALSE(hud->enemyCountGO->activeSelf());

    GameStateMgr::Instance().SwitchState(GameState::Main);
    // The switch to Main has closed the battle screen, so this 9 is ignored and the text keeps its
    // last value, 7.
    Send::SendMsg(SendType::GoldChange, {MsgArg{2}, MsgArg{9}});
    EXPECT_EQ(hud->txtGold->text(), "7");
}

TEST(Screens, AWonLevelCountsItsGoldUpOneAFrameAndNextPostsLevelUpThenMain) {
    GameHarness game;
    game.Step(2);
    // Replaces the real gold with a fixed 7, set before the screen opens so that the expected
    // sequence is known in full.
    GameOverWindow::SetGoldSource([] { return 7; });
    GameOverWindow* result = Window<GameOverWindow>();
    ASSERT_NE(result, nullptr);
    result->txtGold->SetText("-");  // the layout's own "0" is not a reading of the count
    // The title and the two parts are checked with no frame in between, so they are set during the
    // switch itself. Nothing marks the level as lost here, and that counts as a win.
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    EXPECT_EQ(result->txtTile->text(), "YOU WIN!");
    EXPECT_TRUE(result->view_WinView->activeSelf());
    EXPECT_FALSE(result->view_LoseView->activeSelf());

    // One reading per frame; the count starts when the open animation ends.
    Strings readings;
    for (int i = 0; i < 40; ++i) {
        game.Step();
        readings.push_back(result->txtGold->text());
    }
    // The placeholder "-" should fill the first readings, so the first "0" has to come later than
    // the first frame. If no "0" turns up at all, the range below is empty and the size check
    // fails.
    auto start = std::find(readings.begin(), readings.end(), "0");
    ASSERT_NE(start, readings.begin()) << "the count began before the open animation ended";
    Strings counted(start, readings.end());
    // Guards the nine-element range below from running past the end.
    ASSERT_GE(counted.size(), 9u);
    // Consecutive frames show consecutive numbers, with none skipped or held, and the repeated 7
    // shows that the count stops at its target.
    EXPECT_EQ(Strings(counted.begin(), counted.begin() + 9), (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "7"}));
    EXPECT_EQ(readings.back(), "7");

    ASSERT_TRUE(Click("GameOverWindow/Root/View_WinView/btnNext"));
    EXPECT_TRUE(HasMessage(game, "LevelUp"));
    EXPECT_FALSE(HasMessage(game, "Replay"));
    // The click does all of this synchronously: messages, state change and closing are visible
    // before another frame runs.
    EXPECT_EQ(LastState(game), "Main");
    EXPECT_FALSE(result->hasOpen);
    EXPECT_TRUE(Shown("MainWindow"));
}

TEST(Screens, ALostLevelShowsOnlyTheLosePartAndReplayPostsReplayThenMain) {
    GameHarness game;
    game.Step(2);
    ASSERT_NE(LevelMgr::Instance().CurLevelInfo(), nullptr);
    // Has to come before the switch, because the result screen picks its part from this outcome as
    // it opens.
    LevelMgr::Instance().CurLevelInfo()->SetSucceed(false);
    GameOverWindow::SetGoldSource([] { return 3; });
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    GameOverWindow* result = Window<GameOverWindow>();
    EXPECT_EQ(result->txtTile->text(), "YOU LOSE...");
    EXPECT_FALSE(result->view_WinView->activeSelf());
    EXPECT_TRUE(result->view_LoseView->activeSelf());
    game.Step(40);
    EXPECT_EQ(result->txtGold->text(), "3");  // counted on the hidden win part all the same

    std::string error;
    // Calls the UI system directly because refusal is the expected result here, and the Click
    // helper would report it as a failure. The button lies under the inactive win part.
    EXPECT_FALSE(ink::UI::ClickButtonAt("GameOverWindow/Root/View_WinView/btnNext", error));
    ASSERT_TRUE(Click("GameOverWindow/Root/View_LoseView/btnReplay"));
    EXPECT_TRUE(HasMessage(game, "Replay"));
    EXPECT_FALSE(HasMessage(game, "LevelUp"));
    EXPECT_EQ(LastState(game), "Main");
}

// The first progress value arrives while the screen is open and is kept. The second is sent after
// the close and must be dropped, so 0.4 stays and 0.9 never appears.
TEST(Screens, TheLoadingScreenTakesProgressOnlyWhileOpen) {
    GameHarness game;
    game.Step(2);
    WindowMgr::Instance().OpenWindow<LoadingWindow>();
    Send::SendMsg(SendType::LoadingProgress, {MsgArg{0.4f}});
    EXPECT_EQ(Window<LoadingWindow>()->progress(), 0.4f);
    WindowMgr::Instance().CloseWindow<LoadingWindow>();
    Send::SendMsg(SendType::LoadingProgress, {MsgArg{0.9f}});
    EXPECT_EQ(Window<LoadingWindow>()->progress(), 0.4f);
}

}  // namespace

namespace {

// Each state change as "from>to", in order, so one comparison covers both the states visited and
// their sequence.
std::vector<std::string> States(const GameHarness& game) {
    std::vector<std::string> out;
    for (const auto& l : game.Lines("state")) out.push_back(l["from"].get<std::string>() + ">" + l["to"].get<std::string>());
    return out;
}

// A player's whole first level by pointer, guide included: start, the guide's
// hand until the first stroke, a zig-zag army for both waves, the final army
// through the two adding gates, the result, and Next to the second layout.
TEST(WholeLoop, AWonFirstLevelGoesOnToTheNextLayoutByClicks) {
    GameHarness::Options options;
    // Fixed so that the battle repeats: the script's strokes are tied to frame numbers and have to
    // meet the same events on each run.
    options.seed = 7;
    options.firstPlayGuide = true;
    // The stroke at frame 30 both dismisses the guide and draws the first army, in rows one unit
    // apart between x = -3.5 and 3.5. The one at frame 1700 names its gates instead of giving
    // coordinates, so it passes through them wherever the layout puts them.
    options.inputScript = nlohmann::json::parse(R"([
      {"frame": 10, "do": "click", "button": "MainWindow/Root/btnStart"},
      {"frame": 30, "do": "stroke", "from": "start:0", "via": [[-3.5, 2.3, -23.5], [3.5, 2.3, -23.5], [3.5, 2.3, -22.5],
        [-3.5, 2.3, -22.5], [-3.5, 2.3, -21.5], [3.5, 2.3, -21.5], [3.5, 2.3, -20.5], [-3.5, 2.3, -20.5],
        [-3.5, 2.3, -19.5]], "to": "start:1", "frames": 90},
      {"frame": 1700, "do": "stroke", "from": "start:0", "via": ["gate:Plus5", [0.3, 2.3, 8.3], "gate:Plus10"],
        "to": "start:1", "frames": 60}
    ])");
    GameHarness game(options);
    ASSERT_TRUE(game.StepUntil([&] { return LastState(game) == "GameOver"; }, 3600));
    // The exact list rules out a detour, such as a second entry into Battle or a return to Main on
    // the way.
    EXPECT_EQ(States(game), (Strings{"None>Loading", "Loading>Main", "Main>Battle", "Battle>GameOver"}));
    auto ids = game.MessageIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "FirstGuide"), 1);
    // At least one, not exactly one, since later touches send ClearHand again.
    EXPECT_GE(std::count(ids.begin(), ids.end(), "ClearHand"), 1);
    GameOverWindow* result = Window<GameOverWindow>();
    EXPECT_EQ(result->txtTile->text(), "YOU WIN!");
    const int gold = game.Snapshot()["gold"].get<int>();
    EXPECT_GT(gold, 0);
    // The wait grows with the gold earned because the count climbs by one a frame: 25 gold would
    // need 25 frames on top of the 40 allowed for the animation.
    game.Step(gold + 40);  // the open animation, then one value a frame
    EXPECT_EQ(result->txtGold->text(), std::to_string(gold));

    ASSERT_TRUE(Click("GameOverWindow/Root/View_WinView/btnNext"));
    game.Step(30);
    EXPECT_EQ(LastState(game), "Main");
    EXPECT_TRUE(Shown("MainWindow"));
    // Next moves both the layout and the level counter on by one, from 1 to 2.
    EXPECT_EQ(game.Snapshot()["layout"], 2);
    EXPECT_EQ(game.Snapshot()["levelCounter"], 2);
}

// A level lost by the king (the guide dismissed by a tap beside the pins, no
// army drawn): the lose part, and Replay rebuilds the same level.
TEST(WholeLoop, ALostLevelReplaysTheSameLevelByClicks) {
    GameHarness::Options options;
    options.seed = 7;
    options.firstPlayGuide = true;
    // The script ends with the tap that dismisses the guide. No soldiers are ever drawn, so the
    // battle runs on to a defeat by itself.
    options.inputScript = nlohmann::json::parse(R"([
      {"frame": 10, "do": "click", "button": "MainWindow/Root/btnStart"},
      {"frame": 40, "do": "tap", "screen": [270, 300]}
    ])");
    GameHarness game(options);
    ASSERT_TRUE(game.StepUntil([&] { return LastState(game) == "GameOver"; }, 3000));
    GameOverWindow* result = Window<GameOverWindow>();
    EXPECT_EQ(result->txtTile->text(), "YOU LOSE...");
    game.Step(30);
    EXPECT_TRUE(Shown("GameOverWindow"));
    ASSERT_TRUE(Click("GameOverWindow/Root/View_LoseView/btnReplay"));
    game.Step(30);
    EXPECT_EQ(LastState(game), "Main");
    // Unlike Next, Replay leaves the layout and the counter at 1.
    EXPECT_EQ(game.Snapshot()["layout"], 1);
    EXPECT_EQ(game.Snapshot()["levelCounter"], 1);
    // The guide is shown once a run: the replayed first level starts at once.
    ASSERT_TRUE(Click("MainWindow/Root/btnStart"));
    game.Step(60);
    auto ids = game.MessageIds();
    // The ids cover the whole run, so a total of one means that the replay added no second guide.
    // A time scale of 1 confirms that the battle was not frozen.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "FirstGuide"), 1);
    EXPECT_EQ(ink::Time::timeScale(), 1.0f);
}

// A round trip: a screen point is turned into a world point by the camera, then into canvas units
// by the helper. The canvas has twice the screen's resolution and its origin in the middle, so the
// corner (0, 0) becomes ((0 - 270) * 2, (0 - 480) * 2) = (-540, -960).
TEST(Screens, WorldToScreenGivesCanvasUnitsFromTheNormalCanvasCentre) {
    GameHarness game;
    game.Step(2);
    ink::Camera* camera = ink::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Points the camera shows at the screen's centre, bottom-left and top-right
    // corners land at the canvas's centre and corners (1080 x 1920 canvas units).
    const struct {
        ink::Vec3 screen;
        ink::Vec3 canvas;
    } cases[] = {{{270, 480, 10}, {0, 0, 0}}, {{0, 0, 10}, {-540, -960, 0}}, {{540, 960, 25}, {540, 960, 0}}};
    for (const auto& c : cases) {
        const ink::Vec3 world = camera->ScreenToWorldPoint(c.screen);
        const ink::Vec3 got = TransformHelper::WorldToScreen(world);
        EXPECT_NEAR(got.x, c.canvas.x, 0.05f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(got.y, c.canvas.y, 0.05f) << c.screen.x << "," << c.screen.y;
        // Compared exactly, unlike x and y: the result is flat on the canvas whatever depth went
        // in.
        EXPECT_EQ(got.z, 0.0f);
    }
}

}  // namespace
