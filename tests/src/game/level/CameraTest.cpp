/*
 * Checks the camera of a running game: where a level places it, the two-second moves to the next
 * phase and to the door, and the shake when the boss smashes the floor. Each test posts a message,
 * steps the harness frame by frame, then compares the camera with named points of the current
 * layout and the trace with the expected messages. Phase and boss hit points come from the fixture
 * through callbacks, so a test sets them before posting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "src/framework/Send.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "tests/src/game/level/LevelTestUtil.h"

namespace {

using inktest::GameHarness;
using leveltest::MessagesSince;

constexpr int kTwoSeconds = 120;  // harness frames are 1/60 s

ink::Vec3 CameraPosition() { return ink::Camera::main()->transform().position(); }

// World position of a named point of the current layout.
ink::Vec3 LayoutPoint(const std::string& name) {
    // Looked up in the current layout at each call, so the same name gives another point after a
    // level load.
    ink::Transform* t = LevelMgr::Instance().CurLevelInfo()->ItemGO()->transform().Find(name);
    EXPECT_NE(t, nullptr) << name;
    // EXPECT_NE only records the failure and goes on, so a missing point needs a fallback here in
    // place of a null dereference.
    return t ? t->position() : ink::Vec3{};
}

float Distance(const ink::Vec3& a, const ink::Vec3& b) { return glm::length(a - b); }

struct CameraFlow : ::testing::Test {
    void SetUp() override {
        // The first frame runs the start-up that creates the camera and the level; nothing below
        // works before it.
        game.Step();
        ASSERT_NE(ink::Camera::main(), nullptr);
        CameraCtrl::SetPhaseSource([this] { return phase; });
        CameraCtrl::SetBossHPSource([this] { return bossHP; });
    }
    // Both callbacks capture the fixture, so they are taken out before it is destroyed.
    void TearDown() override {
        CameraCtrl::SetPhaseSource(nullptr);
        CameraCtrl::SetBossHPSource(nullptr);
    }
    GameHarness game;
    int phase = 1;
    float bossHP = 25;
};

TEST_F(CameraFlow, EveryLevelStartsAtItsLayoutsFirstCameraPoint) {
    EXPECT_LT(Distance(CameraPosition(), LayoutPoint("CameraPos1")), 1e-4f);
    Send::SendMsg(SendType::LevelUp);  // layout 2 has its own first point
    EXPECT_LT(Distance(CameraPosition(), LayoutPoint("CameraPos1")), 1e-4f);
    Send::SendMsg(SendType::LevelUp);
    EXPECT_LT(Distance(CameraPosition(), LayoutPoint("CameraPos1")), 1e-4f);
}

TEST_F(CameraFlow, NextPhaseGlidesToThePhasePointThenLaysOutThePhase) {
    const ink::Vec3 from = CameraPosition();
    const ink::Vec3 to = LayoutPoint("CameraPos2");
    phase = 2;
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::ToNextPhase);

    // Out-sine: well past half way at half time.
    game.Step(kTwoSeconds / 2);
    // Sine easing out has covered sin(45°), about 0.71 of the way, at half time. A linear move
    // would be at 0.5 and fail the 0.6 limit.
    EXPECT_GT(Distance(from, CameraPosition()), 0.6f * Distance(from, to));
    EXPECT_EQ(MessagesSince(game, mark, {"CreatePoint", "MoveOver"}), std::vector<std::string>{});

    // Two frames beyond the 120 allow for rounding in the summed frame times.
    game.Step(kTwoSeconds / 2 + 2);
    EXPECT_LT(Distance(CameraPosition(), to), 1e-4f);
    auto msgs = MessagesSince(game, mark, {"ClearPoint", "CreatePoint", "MoveOver"});
    // Guards the iterator arithmetic below, which needs three entries.
    ASSERT_GE(msgs.size(), 3u);
    // A ClearPoint on every frame of the move, then the end's three in order.
    EXPECT_EQ(std::vector<std::string>(msgs.end() - 3, msgs.end()),
              (std::vector<std::string>{"ClearPoint", "CreatePoint", "MoveOver"}));
    EXPECT_GE(std::count(msgs.begin(), msgs.end(), "ClearPoint"), kTwoSeconds - 2);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), "CreatePoint"), 1);

    // Half a second more shows that the end isn't reported again.
    game.Step(30);
    EXPECT_EQ(MessagesSince(game, mark, {"MoveOver"}).size(), 1u);
}

TEST_F(CameraFlow, ANewPhaseMoveEndsTheRunningOneWithoutItsEndMessages) {
    phase = 2;
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::ToNextPhase);
    game.Step(30);
    Send::SendMsg(SendType::ToNextPhase);  // while the first move runs
    // 130 frames are enough for the second move to finish and for the first one's end to have come
    // and gone, so a single pair means the first was dropped.
    game.Step(kTwoSeconds + 10);
    EXPECT_EQ(MessagesSince(game, mark, {"CreatePoint", "MoveOver"}),
              (std::vector<std::string>{"CreatePoint", "MoveOver"}));
    EXPECT_LT(Distance(CameraPosition(), LayoutPoint("CameraPos2")), 1e-4f);
}

TEST_F(CameraFlow, ALevelLoadDuringAPhaseMoveStopsItSilently) {
    phase = 2;
    Send::SendMsg(SendType::ToNextPhase);
    game.Step(30);
    Send::SendMsg(SendType::Replay);
    // Read after the replay, because the load has replaced the layout.
    const ink::Vec3 start = LayoutPoint("CameraPos1");
    EXPECT_LT(Distance(CameraPosition(), start), 1e-4f);
    // Marked after the replay, since the load itself posts a ClearPoint that would spoil the empty
    // list expected below.
    size_t mark = game.trace().size();
    game.Step(kTwoSeconds + 10);
    EXPECT_LT(Distance(CameraPosition(), start), 1e-4f);
    EXPECT_EQ(MessagesSince(game, mark, {"ClearPoint", "CreatePoint", "MoveOver"}), std::vector<std::string>{});
}

TEST_F(CameraFlow, TheDoorMoveGoesToTheStartUpLayoutsPointAndOutlivesALevelLoad) {
    // Kept as a value before the level changes: the move aims at the point of the layout loaded at
    // start-up, not at that of the layout loaded on the way.
    const ink::Vec3 target = CameraCtrl::Instance().CameraMovePos();
    EXPECT_LT(Distance(target, LayoutPoint("CameraMovePos")), 1e-4f);
    Send::SendMsg(SendType::CameraMove);
    game.Step(20);
    Send::SendMsg(SendType::LevelUp);
    game.Step(kTwoSeconds);
    EXPECT_LT(Distance(CameraPosition(), target), 1e-4f);
}

TEST_F(CameraFlow, TheSmashShakeIsVerticalAndScalesWithTheBossHitPoints) {
    for (float hp : {25.0f, 12.5f, 0.0f}) {
        SCOPED_TRACE(hp);
        bossHP = hp;
        // 25 hit points give 0.5, 12.5 give 0.25 and 0 gives no shake.
        const float strength = hp * 0.5f / 25.0f;
        // Taken anew each round; the last check of the round before has made sure that the camera
        // was back at rest.
        const ink::Vec3 rest = CameraPosition();
        Send::SendMsg(SendType::SmashFloor);
        float maxUp = 0, maxSide = 0;
        for (int i = 0; i < 70; ++i) {
            game.Step();
            const ink::Vec3 d = CameraPosition() - rest;
            maxUp = std::max(maxUp, std::abs(d.y));
            maxSide = std::max({maxSide, std::abs(d.x), std::abs(d.z)});
        }
        // Compared exactly: the shake must not touch x or z at all, not even by rounding.
        EXPECT_EQ(maxSide, 0.0f);
        EXPECT_LE(maxUp, strength + 1e-4f);
        // At strength 0 the upper limit alone already demands stillness, and a lower limit could
        // not be met.
        if (strength > 0) {
            EXPECT_GT(maxUp, 0.25f * strength);
        }
        EXPECT_LT(Distance(CameraPosition(), rest), 1e-4f);
    }
}

TEST_F(CameraFlow, WithoutAPhaseSourceTheCameraStays) {
    CameraCtrl::SetPhaseSource(nullptr);
    const ink::Vec3 before = CameraPosition();
    Send::SendMsg(SendType::ToNextPhase);
    game.Step(kTwoSeconds);
    EXPECT_EQ(CameraPosition(), before);
}

}  // namespace
