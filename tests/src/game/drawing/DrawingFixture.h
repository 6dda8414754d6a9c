#pragma once
// The whole game booted headless and taken into a battle, with pointer input at
// world points (projected through the main camera, as a finger would touch).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/input/Input.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/drawing/MsPaint.h"
#include "src/game/gates/PointMgr.h"
#include "tests/src/harness/GameHarness.h"

namespace drawtest {

// Height of the drawing surface in every layout (the top of its collider).
constexpr float kSurfaceY = 2.2f;

class BattleFixture : public ::testing::Test {
protected:
    // `firstPlay` false plays the second level (random layouts); true keeps the
    // player's first level with its fixed layout.
    void StartBattle(bool firstPlay = false) {
        game.Step();
        if (!firstPlay) Send::SendMsg(SendType::LevelUp);
        std::string error;
        ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
        game.Step();
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
        ASSERT_EQ(PointMgr::Instance().ItemList().size(), 2u);
    }

    // The managers and their bus handlers outlive a harness (even its tear-down
    // may post). A final stretch left behind would make this boot's first level
    // load, whose ClearSoldier reaches the army's handler, start a boss fight and
    // lay out a layout before the gate manager starts. The boot runs on the first
    // step, after this.
    BattleFixture() {
        DrawRangeContrl::Instance().IsFinal = false;
        DrawRangeContrl::Instance().IsBoss = false;
    }

    // A start point of the layout, on the surface.
    static ink::Vec3 Start(int i) {
        ink::Vec3 p = PointMgr::Instance().ItemList().at(static_cast<size_t>(i))->ItemGO->transform().position();
        return {p.x, kSurfaceY, p.z};
    }
    static ink::Vec2 Screen(const ink::Vec3& world) {
        ink::Vec2 p;
        std::string error;
        EXPECT_TRUE(inkapp::Platform::WorldToScreen(world, p, error)) << error;
        return p;
    }
    static void Queue(ink::Input::EventKind kind, const ink::Vec3& world) { ink::Input::Queue(kind, Screen(world)); }

    // Each runs one frame with the event.
    void Press(const ink::Vec3& w) {
        Queue(ink::Input::EventKind::Down, w);
        game.Step();
    }
    void MoveTo(const ink::Vec3& w) {
        Queue(ink::Input::EventKind::Move, w);
        game.Step();
    }
    void Release(const ink::Vec3& w) {
        Queue(ink::Input::EventKind::Up, w);
        game.Step();
    }
    void Tap(const ink::Vec3& w) {
        Queue(ink::Input::EventKind::Down, w);
        Queue(ink::Input::EventKind::Up, w);
        game.Step();
    }
    // Press on `from`, `steps` moves along the straight line, release on `to`.
    void Draw(const ink::Vec3& from, const ink::Vec3& to, int steps = 30) {
        Press(from);
        for (int k = 1; k <= steps; ++k) MoveTo(from + (to - from) * (static_cast<float>(k) / steps));
        Release(to);
    }

    size_t Mark() const { return game.trace().size(); }
    // Message ids since `mark`, keeping only `only` (all when empty).
    std::vector<std::string> Since(size_t mark, const std::set<std::string>& only = {}) const {
        std::vector<std::string> out;
        const auto& t = game.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if (t[i]["ev"] == "msg" && (only.empty() || only.count(t[i]["id"].get<std::string>())))
                out.push_back(t[i]["id"].get<std::string>());
        return out;
    }
    std::vector<nlohmann::ordered_json> MessagesSince(size_t mark, const std::string& id) const {
        std::vector<nlohmann::ordered_json> out;
        const auto& t = game.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if (t[i]["ev"] == "msg" && t[i]["id"] == id) out.push_back(t[i]);
        return out;
    }
    static bool Taken(int i) { return PointMgr::Instance().ItemList().at(static_cast<size_t>(i))->IsOnPoint; }

    inktest::GameHarness game;
};

}  // namespace drawtest
