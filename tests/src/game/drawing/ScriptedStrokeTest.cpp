// Strokes and field targets in input scripts, played through the runner.
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;

// A malformed script makes nlohmann's parse throw here, before a harness is built. The tests pass
// the options to the harness constructor, so they use plain TEST with their own harness instead of
// BattleFixture, which builds its own without a script.
inktest::GameHarness::Options Script(const char* json) {
    inktest::GameHarness::Options o;
    o.inputScript = nlohmann::json::parse(json);
    return o;
}

// Scans the messages of the whole run, keeping order and repeats, so comparing the result with a
// vector checks sequence and count together. Unlike the fixture's Since, an empty `only` matches
// nothing.
std::vector<std::string> Ids(const inktest::GameHarness& game, const std::set<std::string>& only) {
    std::vector<std::string> out;
    for (const auto& id : game.MessageIds())
        if (only.count(id)) out.push_back(id);
    return out;
}

std::vector<std::string> Errors(const inktest::GameHarness& game) {
    std::vector<std::string> out;
    for (const auto& l : game.Lines("log"))
        if (l["level"] == "error") out.push_back(l["text"].get<std::string>());
    return out;
}

TEST(ScriptedStroke, AStrokeThroughACoinAsksForSoldiersOnTheRelease) {
    inktest::GameHarness game(Script(R"([
        {"frame": 5, "do": "click", "button": "MainWindow/Root/btnStart"},
        {"frame": 20, "do": "stroke", "from": "start:0", "via": ["coin:0"], "to": "start:1", "frames": 30}
    ])"));
    // The stroke starts at frame 20 and lasts 30, so 49 steps stop just short of its release; the
    // next five cover it.
    game.Step(49);
    EXPECT_EQ(Ids(game, {"CreateSoldier"}).size(), 0u) << "the release comes on the stroke's last frame";
    game.Step(5);
    // RefreshPoint is in the filter because an abandoned stroke posts it: its absence shows that
    // the release was accepted. The two SetOnPoint messages take the start points at either end.
    EXPECT_EQ(Ids(game, {"SetOnPoint", "CreateSoldier", "RefreshPoint"}),
              (std::vector<std::string>{"SetOnPoint", "SetOnPoint", "CreateSoldier"}));
    // Offers come every 20 points, and points are 0.05 apart. A path of about 5.6 gives some 112
    // points, hence about five offers; four leaves slack.
    EXPECT_GE(Ids(game, {"AddSoldierCreatePos"}).size(), 4u);
    EXPECT_TRUE(Errors(game).empty());
}

TEST(ScriptedStroke, AMissingTargetIsAnErrorLineAndItsStepIsSkipped) {
    // The first-play layout has no gates.
    inktest::GameHarness game(Script(R"([
        {"frame": 5, "do": "click", "button": "MainWindow/Root/btnStart"},
        {"frame": 10, "do": "stroke", "from": "start:0", "via": ["gate:Plus10"], "to": "start:1", "frames": 10},
        {"frame": 30, "do": "down", "at": "coin:5"}
    ])"));
    game.Step(40);
    // Steps are numbered from 1, the click being the first. The second error shows that a skipped
    // stroke does not stop the script.
    EXPECT_EQ(Errors(game), (std::vector<std::string>{
                                "input script step 2: there is no \"gate:Plus10\" on the field; the stroke is skipped",
                                "input script step 3: there is no \"coin:5\" on the field; the step is skipped"}));
    // Although start:0 exists, one missing via target keeps even the press from happening, as a
    // press there would post SetOnPoint.
    EXPECT_EQ(Ids(game, {"SetOnPoint", "CreateSoldier"}), std::vector<std::string>{});
}

TEST(ScriptedStroke, TheSnapshotShowsTheLayout) {
    inktest::GameHarness game;
    game.Step();
    auto before = game.Snapshot();
    // Before the battle the key must hold an empty array; a null would not compare equal.
    EXPECT_EQ(before["points"], nlohmann::ordered_json::array());
    std::string error;
    ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
    auto s = game.Snapshot();
    EXPECT_EQ(s["points"], nlohmann::ordered_json::parse("[[-2, 2.3, -22], [3, 2.3, -19.5]]"));
    EXPECT_EQ(s["coins"], nlohmann::ordered_json::parse("[[-0.3, 2.6, -21], [1.5, 2.6, -20.3]]"));
    EXPECT_EQ(s["gates"], nlohmann::ordered_json::array());

    game.Step(15);  // the first-play layout is over once its guide is posted
    Send::SendMsg(SendType::ClearPoint);
    Send::SendMsg(SendType::CreatePoint);  // a random layout: at least a halving and a +5 gate
    s = game.Snapshot();
    // A random layout may hold further gates in any order, so the tags are collected in a set and
    // tested for membership.
    ASSERT_GE(s["gates"].size(), 2u);
    std::set<std::string> tags;
    for (const auto& g : s["gates"]) {
        tags.insert(g["tag"].get<std::string>());
        EXPECT_EQ(g["pos"].size(), 3u);
    }
    EXPECT_TRUE(tags.count("Halve") && tags.count("Plus5"));
}

TEST(ScriptedStroke, ThePointerDrawsAStrokeAtTheScreenPositionsTheSnapshotGives) {
    inktest::GameHarness game;
    game.Step();
    std::string error;
    ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
    game.Step(20);
    const auto shown = game.Snapshot()["screen"];
    ASSERT_EQ(shown["points"].size(), 2u);
    ASSERT_EQ(shown["coins"].size(), 2u);
    ASSERT_EQ(shown["area"].size(), 4u);
    auto at = [](const nlohmann::ordered_json& p) { return ink::Vec2(p[0].get<float>(), p[1].get<float>()); };
    // The layout lies inside the drawing area's corners on the screen.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The corners are reduced to an upright bounding box, which can be larger than the area's
    // outline on the screen.
    for (const auto& c : shown["area"]) {
        minX = std::min(minX, at(c).x), maxX = std::max(maxX, at(c).x);
        minY = std::min(minY, at(c).y), maxY = std::max(maxY, at(c).y);
    }
    for (const auto* list : {&shown["points"], &shown["coins"]})
        for (const auto& p : *list) {
            EXPECT_TRUE(at(p).x > minX && at(p).x < maxX && at(p).y > minY && at(p).y < maxY) << p.dump();
        }
    // A finger pressed on the first point's pixel, dragged through a coin's and
    // lifted on the second's draws the stroke.
    const ink::Vec2 from = at(shown["points"][0]), via = at(shown["coins"][0]), to = at(shown["points"][1]);
    ink::Input::Queue(ink::Input::EventKind::Down, from);
    game.Step();
    for (int k = 1; k <= 20; ++k) {
        const float t = static_cast<float>(k) / 20;
        // Each half of t covers one leg: k = 5 is halfway to the coin, k = 10 gives exactly `via`,
        // k = 15 is halfway along the second leg and k = 20 reaches `to`.
        ink::Input::Queue(ink::Input::EventKind::Move, t < 0.5f ? from + (via - from) * (2 * t) : via + (to - via) * (2 * t - 1));
        game.Step();
    }
    ink::Input::Queue(ink::Input::EventKind::Up, to);
    game.Step(2);
    // The same sequence as the scripted stroke's, so the snapshot's pixels hit the same start
    // points.
    EXPECT_EQ(Ids(game, {"SetOnPoint", "CreateSoldier", "RefreshPoint"}),
              (std::vector<std::string>{"SetOnPoint", "SetOnPoint", "CreateSoldier"}));
    EXPECT_TRUE(Errors(game).empty());
}

}  // namespace
