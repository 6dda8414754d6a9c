// The first-play guide and the battle screen's hand, in the running game: a
// fresh store's first battle freezes scaled time while the hand moves, the
// first touch ends it; a later level never shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/ui/GuideMgr.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/BattleWindow.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;
using nlohmann::json;

BattleWindow* Hud() { return dynamic_cast<BattleWindow*>(WindowMgr::Instance().GetWindow(BattleWindow::kClassName)); }

int Count(const GameHarness& game, const std::string& id) {
    auto ids = game.MessageIds();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Frame of the first message `id`, or -1.
int FrameOf(const GameHarness& game, const std::string& id) {
    for (const auto& l : game.Lines("msg"))
        if (l["id"] == id) return l["f"].get<int>();
    return -1;
}

void ExpectNear(const ink::Vec3& a, const ink::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

json StartAt(int frame) { return json{{"frame", frame}, {"do", "click"}, {"button", "MainWindow/Root/btnStart"}}; }
json TapAt(int frame) { return json{{"frame", frame}, {"do", "tap"}, {"screen", {270, 700}}}; }

// A fresh store: FirstGuide 0.2 s of game time after the battle's layout;
// scaled time then stands still while the hand passes again and again, the
// first touch unfreezes it and hides the hand, and later touches only repeat
// ClearHand. A touch before the guide never clears it.
TEST(Guide, TheFirstBattleFreezesTimeUntilTheFirstTouch) {
    GameHarness::Options options;
    options.firstPlayGuide = true;
    options.inputScript = json::array({StartAt(10), TapAt(12), TapAt(400), TapAt(430)});
    GameHarness game(options);

    game.Step(15);
    EXPECT_EQ(Count(game, "ClearHand"), 0) << "a touch before FirstGuide cleared the hand";
    ASSERT_TRUE(game.StepUntil([&] { return FrameOf(game, "FirstGuide") >= 0; }, 60));
    const int guideFrame = FrameOf(game, "FirstGuide");
    EXPECT_EQ(FrameOf(game, "HandMove"), guideFrame);
    BattleWindow* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->handGO, nullptr);
    EXPECT_TRUE(hud->handGO->activeSelf());
    EXPECT_EQ(ink::Time::timeScale(), 0.0f);
    EXPECT_TRUE(GuideMgr::Instance().isInGuide);

    // Frozen: game time stands still over several passes of the hand.
    const double frozenAt = game.Snapshot()["t"].get<double>();
    game.Step(400 - ink::Time::frameCount());  // up to frame 399
    EXPECT_EQ(game.Snapshot()["t"].get<double>(), frozenAt);
    EXPECT_GE(Count(game, "GuideReplay"), 3);
    EXPECT_EQ(Count(game, "GuideReplay") + 1, Count(game, "HandMove"));
    EXPECT_EQ(ink::Time::timeScale(), 0.0f);

    game.Step();  // frame 400: the touch
    EXPECT_EQ(Count(game, "ClearHand"), 1);
    EXPECT_EQ(FrameOf(game, "ClearHand"), 400);
    EXPECT_EQ(ink::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->handGO->activeSelf());
    const int replays = Count(game, "GuideReplay");
    game.Step(60);
    EXPECT_EQ(Count(game, "GuideReplay"), replays) << "the stopped pass still completed";
    EXPECT_GT(game.Snapshot()["t"].get<double>(), frozenAt + 0.5);
    EXPECT_EQ(Count(game, "ClearHand"), 2);  // the later touch
    EXPECT_EQ(Count(game, "FirstGuide"), 1);
}

// The hand runs from (-1, -2.6, 100) to (1.7, -1.4, 100) of the UI camera over
// 1.5 s of unscaled time, eased in and out: halfway it is at the midpoint.
TEST(Guide, TheHandMovesBetweenItsTwoPointsInUnscaledTime) {
    GameHarness::Options options;
    options.firstPlayGuide = true;
    options.inputScript = json::array({StartAt(10)});
    GameHarness game(options);
    ASSERT_TRUE(game.StepUntil([&] { return FrameOf(game, "HandMove") >= 0; }, 60));
    BattleWindow* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ExpectNear(hud->handGO->transform().position(), BattleWindow::HAND_FROM);
    game.Step(45);
    ExpectNear(hud->handGO->transform().position(), (BattleWindow::HAND_FROM + BattleWindow::HAND_TO) * 0.5f);
    // Near the end the sine ease slows it: the last tenth of the time covers
    // little more than 2 % of the way.
    game.Step(36);
    const ink::Vec3 late = hud->handGO->transform().position();
    const float share = (late.x - BattleWindow::HAND_FROM.x) / (BattleWindow::HAND_TO.x - BattleWindow::HAND_FROM.x);
    EXPECT_GT(share, 0.97f);
    EXPECT_LT(share, 1.0f);
    EXPECT_EQ(Count(game, "GuideReplay"), 0);
    game.Step(9);
    EXPECT_EQ(Count(game, "GuideReplay"), 1);
    ExpectNear(hud->handGO->transform().position(), BattleWindow::HAND_FROM);  // the next pass began

    // ClearHand stops the pass where it is.
    game.Step(20);
    Send::SendMsg(SendType::ClearHand);
    const ink::Vec3 stopped = hud->handGO->transform().position();
    game.Step(90);
    ExpectNear(hud->handGO->transform().position(), stopped);
    EXPECT_EQ(Count(game, "GuideReplay"), 1);
}

// A touch on a start point during the guide both ends it and begins the stroke
// in that frame: the stroke spawns its soldiers.
TEST(Guide, AStrokeBegunDuringTheGuideStillSpawnsItsArmy) {
    GameHarness::Options options;
    options.firstPlayGuide = true;
    options.inputScript = json::array(
        {StartAt(10), json{{"frame", 200}, {"do", "stroke"}, {"from", "start:0"}, {"to", "start:1"}, {"frames", 40}}});
    GameHarness game(options);
    game.Step(201);
    EXPECT_EQ(FrameOf(game, "ClearHand"), 200);
    EXPECT_EQ(ink::Time::timeScale(), 1.0f);
    game.Step(120);
    EXPECT_GE(Count(game, "CreateSoldier"), 1);
    EXPECT_GT(SoldierMgr::Instance().CurSoldierCount(), 0);
}

// A player past the first level: no FirstGuide, so touches never clear a hand
// and time runs on.
TEST(Guide, ALaterLevelShowsNoGuide) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ink-guide-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    ASSERT_TRUE(ink::Store::Open(dir));
    ink::Store::SetInt("LogLevel", 2);
    ink::Store::SetInt("LEVEL", 2);
    ink::Store::Close();
    {
        GameHarness::Options options;
    options.firstPlayGuide = true;
        options.dataDir = dir;
        options.inputScript = json::array({StartAt(10), TapAt(60), TapAt(90)});
        GameHarness game(options);
        game.Step(120);
        EXPECT_EQ(Count(game, "FirstGuide"), 0);
        EXPECT_EQ(Count(game, "ClearHand"), 0);
        EXPECT_FALSE(GuideMgr::Instance().isInGuide);
        EXPECT_EQ(ink::Time::timeScale(), 1.0f);
        EXPECT_FALSE(Hud()->handGO->activeSelf());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// On opening the battle screen shows the managers' counts; when the camera has
// reached a phase, the size of the wave on the field, whatever the last
// EnemyCountChange said.
TEST(BattleHud, CountsComeFromTheManagersOnOpenAndOnTheCamerasArrival) {
    GameHarness::Options options;
    options.firstPlayGuide = true;
    options.inputScript = json::array({StartAt(10)});
    GameHarness game(options);
    game.Step(14);
    BattleWindow* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->txtSoldierCount->text(), std::to_string(SoldierMgr::Instance().CurSoldierCount()));
    const size_t wave = EnemyMgr::Instance().ItemList().size();
    ASSERT_GT(wave, 0u);
    Send::SendMsg(SendType::EnemyCountChange, {MsgArg{99}});
    EXPECT_EQ(hud->txtEnemyCount->text(), "99");
    Send::SendMsg(SendType::MoveOver);
    EXPECT_EQ(hud->txtEnemyCount->text(), std::to_string(wave));

    // Opening again reads the managers' current counts.
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{42}});
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(20);  // past the open animation
    EXPECT_EQ(hud->txtSoldierCount->text(), std::to_string(SoldierMgr::Instance().CurSoldierCount()));
    EXPECT_EQ(hud->txtEnemyCount->text(), std::to_string(EnemyMgr::Instance().CurEnemyCount()));
}

// The health bar follows the king's share and is never drawn below empty or
// past full; ClearHand with no pass ever started only hides the hand and
// restores the time scale.
TEST(BattleHud, TheHealthBarStaysWithinEmptyAndFull) {
    GameHarness game;
    game.Step(2);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(2);
    BattleWindow* hud = Hud();
    ASSERT_NE(hud, nullptr);
    struct Case {
        float share, fill;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{-0.25f, 0.0f}, Case{1.5f, 1.0f}, Case{0.125f, 0.125f}}) {
        Send::SendMsg(SendType::KingHPChange, {MsgArg{c.share}});
        EXPECT_EQ(hud->imgKingHP->fillAmount(), c.fill) << c.share;
    }

    ink::Time::SetTimeScale(0.0f);
    hud->handGO->SetActive(true);
    Send::SendMsg(SendType::ClearHand);
    EXPECT_FALSE(hud->handGO->activeSelf());
    EXPECT_EQ(ink::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->moveTweener);
}

}  // namespace
