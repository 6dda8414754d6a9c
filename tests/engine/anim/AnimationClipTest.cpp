/*
 * Checks how clips and animator graphs are read from JSON and how a clip's tracks are sampled.
 * Sampling is tried on keys, between them and outside their range, and the shortcut for unchanging
 * keys is compared with real blending byte by byte. Malformed JSON must throw a FieldError whose
 * text holds the expected reason, while loading a bad clip by resource name must log the error and
 * return null. Tests that look up resources set the root to the test data first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

using namespace ink;
using nlohmann::json;

namespace {

// The position keys run from 0.5 to 1.5 s, so time 0 reads the first key, 1.0 is halfway between x
// 0 and 4, and 9 reads the last. No length is given, so it comes from the latest key of the clip,
// 1.5, and not from the rotation's 1.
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

// A property whose keys are all the same is sampled from values kept when the
// clip is read; they must be bit for bit what blending the keys gives (a pose
// feeds the physics of a fall), a zero's sign and the held ends included.
TEST(AnimationClip, KeysThatNeverChangeSampleBitForBitAsTheirBlend) {
    // The zeros are written -0.0 because nlohmann reads -0 as an integer, which has no sign to
    // keep.
    auto clip = AnimationClip::FromJson(json::parse(R"({"tracks": [
        {"target": "still", "position": [[0, -0.0, 1.1, 0.3], [0.2, -0.0, 1.1, 0.3], [0.7, -0.0, 1.1, 0.3]],
                            "rotation": [[0.1, 13, -70, 0.5], [0.6, 13, -70, 0.5]], "scale": [[0, 2, 2, 2], [1, 2, 2, 2]]},
        {"target": "moving", "position": [[0, 0, 0, 0], [0.5, -0.0, 1, 0]], "rotation": [[0, 0, 0, 0], [0.5, 0, 1e-3, 0]]}]})"), "c");
    for (const AnimationTrack& held : clip->tracks) {
        // With its held values cleared, the copy has to blend its keys, which gives the reference
        // to compare with.
        AnimationTrack blended = held;
        blended.heldPosition = {};
        blended.heldRotation = {};
        blended.heldScale = {};
        // The times fall before the rotation's first key at 0.1, on keys, between them, and past
        // the last position key at 0.7.
        for (float t : {0.0f, 0.05f, 0.1f, 0.2f, 0.35f, 0.6f, 0.69f, 0.7f, 5.0f}) {
            const Vec3 p = held.SamplePosition(t), bp = blended.SamplePosition(t);
            const Quat q = held.SampleRotation(t), bq = blended.SampleRotation(t);
            // Compares bytes because == takes -0 and +0 for equal.
            EXPECT_EQ(std::memcmp(&p, &bp, sizeof p), 0) << held.target << " position at " << t;
            EXPECT_EQ(std::memcmp(&q, &bq, sizeof q), 0) << held.target << " rotation at " << t;
            if (held.scale.empty()) continue;
            const Vec3 s = held.SampleScale(t), bs = blended.SampleScale(t);
            EXPECT_EQ(std::memcmp(&s, &bs, sizeof s), 0) << held.target << " scale at " << t;
        }
    }
    // Makes sure the loop above met both kinds: one track takes the shortcut, while the other has
    // a y that goes from 0 to 1.
    EXPECT_TRUE(clip->tracks[0].heldRotation.constant);
    EXPECT_FALSE(clip->tracks[1].heldPosition.constant);
    // Between its keys a held -0 reads +0, as the blend gives it.
    EXPECT_FALSE(std::signbit(clip->tracks[0].SamplePosition(0.1f).x));
    // At the first key there is nothing to blend, so the key's own -0 comes through.
    EXPECT_TRUE(std::signbit(clip->tracks[0].SamplePosition(0.0f).x));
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
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below, so it fails the test as well.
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
    // The last case names a clip resource, so there must be a root to look under, and the test
    // data must never gain a clip of that name.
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
    // Two failed loads but one error: the second must return null without reporting again.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // ASSERT ends the test on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("BadKeys.json"), std::string::npos);
    // Compares pointers: loads of one path share a single clip object.
    EXPECT_EQ(AnimationClip::Load("Anim/WalkCycle"), AnimationClip::Load("Anim/WalkCycle"));
}

}  // namespace
