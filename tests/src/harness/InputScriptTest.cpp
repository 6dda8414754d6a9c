/*
 * Checks the input script in two halves: what Parse accepts or refuses, and when accepted steps
 * reach the engine's input. The first two tests run tables of scripts, each through a new
 * InputScript, and compare the whole error text, so a change of wording in the parser has to be
 * made here too. The last test drives ApplyDue and the engine frame by frame and reads back the
 * pointer, which depends on steps being applied before the frame runs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"

namespace {

TEST(InputScript, MalformedStepsAreRefusedNamingTheStepAndField) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each script is valid JSON with one thing wrong, so the refusal comes from the step checks.
    // Steps count from 1: in the script whose second entry has "soon" as its time, the first entry
    // is sound and the error names step 2.
    const Case cases[] = {
        {R"({"frame": 1})", "the script must be a JSON array of steps"},
        {R"([3])", "step 1: is not an object"},
        {R"([{"do": "tap", "screen": [1, 2]}])", "step 1: needs exactly one of \"frame\" and \"time\""},
        {R"([{"frame": 1, "time": 2, "do": "tap", "screen": [1, 2]}])", "step 1: needs exactly one of \"frame\" and \"time\""},
        {R"([{"frame": -1, "do": "tap", "screen": [1, 2]}])", "step 1: field \"frame\": expected a frame number 0 or more"},
        {R"([{"frame": 1, "do": "tap", "screen": [1, 2]}, {"time": "soon", "do": "up", "screen": [1, 2]}])",
         "step 2: field \"time\": expected seconds 0 or more"},
        {R"([{"frame": 1, "do": "fly", "screen": [1, 2]}])", "step 1: field \"do\": unknown action \"fly\""},
        {R"([{"frame": 1, "do": "down"}])", "step 1: needs exactly one of \"screen\", \"world\" and \"at\""},
        {R"([{"frame": 1, "do": "down", "screen": [1]}])", "step 1: field \"screen\": expected [x, y]"},
        {R"([{"frame": 1, "do": "down", "world": [1, 2, "z"]}])", "step 1: field \"world\": expected [x, y, z]"},
        {R"([{"frame": 1, "do": "click"}])", "step 1: field \"button\": expected \"WindowName/path/to/button\""},
        {R"([{"frame": 1, "do": "click", "button": "MainWindow"}])",
         "step 1: field \"button\": expected \"WindowName/path/to/button\""},
        {R"([{"frame": 1, "do": "tap", "screen": [1, 2], "speed": 3}])", "step 1: unknown field \"speed\""},
        {R"([{"frame": 1, "do": "open"}])", "step 1: field \"window\": expected a window class name such as \"ShopWindow\""},
        {R"([{"frame": 1, "do": "open", "window": "ShopWindow", "screen": [1, 2]}])",
         "step 1: an open names a window, not a point or a button"},
        {R"([{"frame": 1, "do": "tap", "screen": [1, 2], "window": "ShopWindow"}])",
         "step 1: field \"window\" belongs to an open"},
    };
    for (const Case& c : cases) {
        // A new script and an empty error for each case keep the result of one refusal from
        // passing as that of the next.
        inkapp::InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(nlohmann::json::parse(c.script), error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(InputScript, FieldTargetsAndStrokesAreCheckedForShapeBeforeTheRun) {
    struct Case {
        const char* script;
        const char* error;  // nullptr: accepted
    };
    // The accepted scripts come first and show the target forms, including a stroke whose "via"
    // list mixes names with a raw point. The refused ones break one form each: a tag outside the
    // list, a negative index, two targets at once, or a stroke with a part absent or out of range.
    // Entries of "via" are counted from 1 as steps are.
    const Case cases[] = {
        {R"([{"frame": 1, "do": "down", "at": "start:0"}])", nullptr},
        {R"([{"frame": 1, "do": "tap", "at": "gate:Subtract10"}])", nullptr},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "via": ["gate:Plus10", [0, 2.2, -20], "coin:1"],
              "to": "start:1", "frames": 40}])", nullptr},
        {R"([{"frame": 1, "do": "down", "at": "gate:Plus7"}])",
         "step 1: field \"at\": expected \"start:N\", \"coin:N\" or \"gate:\" with Multiplication, Halve, Plus5, "
         "Plus10 or Subtract10"},
        {R"([{"frame": 1, "do": "move", "at": "start:-1"}])",
         "step 1: field \"at\": expected \"start:N\", \"coin:N\" or \"gate:\" with Multiplication, Halve, Plus5, "
         "Plus10 or Subtract10"},
        {R"([{"frame": 1, "do": "up", "at": "start:0", "world": [0, 0, 0]}])",
         "step 1: needs exactly one of \"screen\", \"world\" and \"at\""},
        {R"([{"frame": 1, "do": "stroke", "to": "start:1", "frames": 4}])",
         "step 1: field \"from\": expected a target (\"start:N\", \"coin:N\", \"gate:TAG\") or [x, y, z]"},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "via": ["coin:x"], "to": "start:1", "frames": 4}])",
         "step 1: field \"via\" entry 1: expected a target (\"start:N\", \"coin:N\", \"gate:TAG\") or [x, y, z]"},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "via": "coin:0", "to": "start:1", "frames": 4}])",
         "step 1: field \"via\": expected a list of points"},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "to": "start:1", "frames": 0}])",
         "step 1: field \"frames\": expected a frame count from 1 to 36000"},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "to": "start:1"}])",
         "step 1: field \"frames\": expected a frame count from 1 to 36000"},
        {R"([{"frame": 1, "do": "stroke", "from": "start:0", "to": "start:1", "frames": 3, "at": "start:0"}])",
         "step 1: a stroke runs \"from\" \"via\" \"to\", not at one point"},
        {R"([{"frame": 1, "do": "move", "at": "start:0", "frames": 3}])", "step 1: field \"frames\" belongs to a stroke"},
    };
    for (const Case& c : cases) {
        inkapp::InputScript s;
        std::string error;
        bool ok = s.Parse(nlohmann::json::parse(c.script), error);
        // A null error marks a script that must be accepted; the parser's message is then printed
        // to explain an unexpected refusal.
        if (!c.error) {
            EXPECT_TRUE(ok) << c.script << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.script;
            EXPECT_EQ(error, c.error) << c.script;
        }
    }
}

TEST(InputScript, StepsApplyOnceAtTheirFrameOrTimeInWrittenOrder) {
    ink::Engine engine;
    inkapp::InputScript s;
    std::string error;
    // The steps mix frame and time stamps on purpose: the timed move falls due in the same frame
    // as the down written before it, so their order can be observed.
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(R"([
        {"frame": 2, "do": "down", "screen": [10, 20]},
        {"time": 0.05, "do": "move", "screen": [30, 40]},
        {"frame": 4, "do": "tap", "screen": [50, 60]}
    ])"),
                        error))
        << error;
    std::vector<std::string> seen;
    double runTime = 0;
    for (int f = 0; f < 6; ++f) {
        // The time is advanced before the steps are applied, so frame f runs at (f + 1) / 60
        // seconds. Frame 2 is thus at 3 / 60 = 0.05, which is when the timed move is due.
        runTime += 1.0 / 60;
        // Steps have to be applied before the engine runs the frame, so that the button edges read
        // below belong to this same frame.
        s.ApplyDue(f, runTime);
        engine.RunFrame(1.0f / 60);
        ink::Vec3 p = ink::Input::mousePosition();
        // Each entry is the frame number, the button flags that hold and the pointer's x. In frame
        // 2 the down at 10 is followed by the move to 30, giving "2:downheld@30". The tap in frame
        // 4 finds the button already held, so it shows a release at 50 and no new press; by frame
        // 5 the release is gone and the position stays.
        std::string e = std::to_string(f) + ":";
        if (ink::Input::GetMouseButtonDown()) e += "down";
        if (ink::Input::GetMouseButtonUp()) e += "up";
        if (ink::Input::GetMouseButton()) e += "held";
        e += "@" + std::to_string(static_cast<int>(p.x));
        seen.push_back(e);
    }
    // Frame 2 (run time 0.05 s) applies the down and then the timed move.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:@0", "1:@0", "2:downheld@30", "3:held@30", "4:up@50", "5:@50"}));
    // With the three steps applied, the script must report that nothing is left to play.
    EXPECT_TRUE(s.finished());
}

}  // namespace
