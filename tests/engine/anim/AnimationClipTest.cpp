#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

using namespace ink;
using nlohmann::json;

namespace {

TEST(AnimationClip, SamplesHoldOutsideTheKeysAndInterpolateBetween) {
    auto clip = AnimationClip::FromJson(json::parse(R"({"tracks": [{"target": "a",
        "position": [[0.5, 0, 0, 0], [1.5, 4, 0, 0]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}]})"), "c");
    const AnimationTrack& t = clip->tracks[0];
    EXPECT_FLOAT_EQ(clip->length, 1.5f);  // the last key
    EXPECT_FLOAT_EQ(t.SamplePosition(0.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(t.SamplePosition(1.0f).x, 2.0f);
    EXPECT_FLOAT_EQ(t.SamplePosition(9.0f).x, 4.0f);
    EXPECT_NEAR(math::EulerAngles(t.SampleRotation(0.5f)).y, 45.0f, 1e-3f);
}

TEST(AnimationClip, MalformedClipsAreRejectedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"tracks": [{"target": "a", "position": [[1, 0, 0, 0], [0, 0, 0, 0]]}]})", "increasing time"},
        {R"({"tracks": [{"target": "a", "position": [[0, 1, 2]]}]})", "[t, x, y, z]"},
        {R"({"tracks": [{"target": "a"}]})", "no keys"},
        {R"({"length": 1, "events": [{"time": 2, "function": "F"}]})", "past the clip's length"},
        {R"({"events": [{"time": 0.1}]})", "\"function\""},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::FromJson(json::parse(c.json), "c");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(AnimatorController, MalformedGraphsAreRejectedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"states": []})", "\"states\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "named twice"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "unknown state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"X": true}}]})", "unknown parameter \"X\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})", "neither conditions nor an exitTime"},
        {R"({"states": [{"name": "A", "clip": "Anim/Missing"}]})", "did not load"},
    };
    Resources::SetRoot(INK_TEST_DATA);
    LogCapture log;
    for (const Case& c : cases) {
        try {
            AnimatorController::FromJson(json::parse(c.json), "t");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(AnimationClip, ResourceErrorsNameTheFileAndAreReportedOnce) {
    Resources::SetRoot(INK_TEST_DATA);
    LogCapture log;
    EXPECT_EQ(AnimationClip::Load("Anim/BadKeys"), nullptr);
    EXPECT_EQ(AnimationClip::Load("Anim/BadKeys"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("BadKeys.json"), std::string::npos);
    EXPECT_EQ(AnimationClip::Load("Anim/WalkCycle"), AnimationClip::Load("Anim/WalkCycle"));
}

}  // namespace
