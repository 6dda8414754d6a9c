/*
 * Runs animators through engine frames and checks the states, poses and event calls that result.
 * The fixture builds a small hierarchy with an animator and a component that records the events it
 * gets; a test gives it a controller as JSON, sets parameters and steps frames of a chosen length.
 * Some handlers change the animator, or destroy its object, while events are still being
 * delivered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace ink;
using nlohmann::json;

namespace {

// The level must match exactly, the text only in part, so tests need not repeat whole messages.
bool Logged(const LogCapture& log, LogLevel level, const std::string& part) {
    for (const auto& l : log.lines())
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

// Records the animation events it receives, with the animator's state time.
struct Recorder : Component {
    // Holds handler names in call order. Tests compare the whole vector, so an extra, missing or
    // swapped call shows.
    std::vector<std::string> calls;
    void OnHit() { calls.push_back("OnHit"); }
    void OnEnd() { calls.push_back("OnEnd"); }
    void OnSmash() {
        calls.push_back("OnSmash");
        // An event handler that changes the animator, as the boss's callback does.
        gameObject().GetComponent<Animator>()->SetBool("Smash", false);
    }
    // Calls Play and not SetBool, so the state changes without a transition, in the middle of
    // event delivery.
    void OnJump() {
        calls.push_back("OnJump");
        gameObject().GetComponent<Animator>()->Play("Idle");
    }
};

// A character: root "hero" with a child "arm" and a grandchild "hand".
struct AnimatorFixture : ::testing::Test {
    // Must stay the first member: members are initialised in the order declared, so the engine
    // exists before the objects below are created.
    Engine engine;
    GameObject* hero = GameObject::Create("hero");
    GameObject* arm = GameObject::Create("arm");
    GameObject* hand = GameObject::Create("hand");
    Recorder* rec = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        arm->transform().SetParent(&hero->transform(), false);
        hand->transform().SetParent(&arm->transform(), false);
        // An offset that no clip here animates; a test checks that it still reads 7 after several
        // state changes.
        hand->transform().SetLocalPosition({0, 7, 0});
        // Clips name their events by string; these entries tie the strings to Recorder's methods.
        AnimationEvents::Register<Recorder>("OnHit", &Recorder::OnHit);
        AnimationEvents::Register<Recorder>("OnEnd", &Recorder::OnEnd);
        AnimationEvents::Register<Recorder>("OnSmash", &Recorder::OnSmash);
        AnimationEvents::Register<Recorder>("OnJump", &Recorder::OnJump);
        rec = hero->AddComponent<Recorder>();
        anim = hero->AddComponent<Animator>();
    }
    void Use(const json& controller) { anim->SetController(AnimatorController::FromJson(controller, "test")); }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
};

// Idle holds the arm at x 0; Run swings it to x 2 over a second and loops.
json Locomotion() {
    // Attack's transition is listed first and leaves from any state. Run reaches the grandchild by
    // its bare name "hand", Attack by the path "arm/hand", so both ways of naming a target are
    // exercised.
    return json::parse(R"({
      "parameters": {"Move": false, "Attack": false},
      "states": [
        {"name": "Idle", "clip": {"loop": true, "length": 1,
           "tracks": [{"target": "arm", "position": [[0, 0, 0, 0]]}]}},
        {"name": "Run", "clip": {"loop": true, "length": 1,
           "tracks": [{"target": "arm", "position": [[0, 0, 0, 0], [1, 2, 0, 0]]},
                      {"target": "hand", "scale": [[0, 3, 3, 3]]}]}},
        {"name": "Attack", "clip": {"length": 0.5,
           "tracks": [{"target": "arm/hand", "rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0]]}]}}
      ],
      "transitions": [
        {"from": "*", "to": "Attack", "when": {"Attack": true}},
        {"from": "Idle", "to": "Run", "when": {"Move": true}},
        {"from": "Run", "to": "Idle", "when": {"Move": false}},
        {"from": "Attack", "to": "Idle", "when": {"Attack": false}}
      ]})");
}

TEST_F(AnimatorFixture, ParametersSelectTheClipThatPosesTheChildren) {
    Use(Locomotion());
    Frames(1, 0.25f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0.0f);

    anim->SetBool("Move", true);
    // The frame that takes the transition also advances the new clip by its whole step, so x is 2
    // * 0.25 = 0.5.
    Frames(1, 0.25f);  // enters Run and plays its first quarter second
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(hand->transform().localScale().x, 3.0f, 1e-5f);

    // Attack wins from any state; it rotates the hand found by path and holds its end pose.
    anim->SetBool("Attack", true);
    // 0.75 s against a clip of 0.5 s: the last quarter second has only the end pose of 90 degrees
    // to hold.
    Frames(3, 0.25f);
    EXPECT_EQ(anim->currentState(), "Attack");
    EXPECT_NEAR(hand->transform().localEulerAngles().y, 90.0f, 1e-3f);

    // Back to Idle: what Idle does not animate returns to the bound pose.
    anim->SetBool("Attack", false);
    // Cleared as well, since the transition from Idle to Run would otherwise hold again.
    anim->SetBool("Move", false);
    Frames(1, 0.25f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(hand->transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(hand->transform().localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hand->transform().localPosition().y, 7.0f);  // never animated, never touched
}

TEST_F(AnimatorFixture, LoopingClipWrapsItsPose) {
    Use(Locomotion());
    anim->SetBool("Move", true);
    Frames(5, 0.25f);  // 1.25 s into a 1 s loop
    EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4f);
    // The normalized time keeps counting past 1 while the pose uses only its fraction: 1.25 loops
    // put x at 2 * 0.25 = 0.5.
    EXPECT_NEAR(anim->normalizedTime(), 1.25f, 1e-4f);
}

TEST_F(AnimatorFixture, AHeldPoseLeavesTheTransformsAlone) {
    Use(Locomotion());
    anim->SetBool("Attack", true);
    Frames(4, 0.25f);  // past the end of the one-shot Attack clip
    // The version stands for writes to the transform. If it is the same three frames later, the
    // held pose was not applied again.
    uint64_t v = hand->transform().version();
    Frames(3, 0.25f);
    EXPECT_EQ(hand->transform().version(), v);
}

// A one second clip with an event in the middle and one exactly at its end, where wrapping or
// clamping the time could lose or double a call. It has no tracks, so no key could supply the
// length.
json EventClip(bool loop) {
    return json{{"parameters", json::object()},
                {"states", json::array({json{{"name", "Swing"},
                                             {"clip", json{{"loop", loop},
                                                           {"length", 1.0},
                                                           {"events", json::array({json{{"time", 0.5}, {"function", "OnHit"}},
                                                                                   json{{"time", 1.0}, {"function", "OnEnd"}}})}}}}})}};
}

// The frame counts end one step before or after an event time (29, 31, 61 and 91 sixtieths of a
// second), so rounding in the summed time can't decide the outcome.
TEST_F(AnimatorFixture, AnEventFiresOncePerPassOfItsTime) {
    Use(EventClip(true));
    Frames(29, 1.0f / 60);  // 0.483 s: not yet
    EXPECT_TRUE(rec->calls.empty());
    Frames(2, 1.0f / 60);  // 0.517 s: passed once
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit"}));
    Frames(30, 1.0f / 60);  // 1.017 s: the end event, nothing twice
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit", "OnEnd"}));
    Frames(30, 1.0f / 60);  // the second loop passes 0.5 again
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit", "OnEnd", "OnHit"}));
}

TEST_F(AnimatorFixture, AFrameThatJumpsOverEventTimesStillFiresEachPassInOrder) {
    Use(EventClip(true));
    Frames(1, 0.1f);
    // The next pass, at 2.5 s, lies beyond this step. Calls must follow time across the loops, so
    // OnHit and OnEnd alternate instead of coming in pairs.
    Frames(1, 2.2f);  // 0.1 -> 2.3 s: passes 0.5, 1.0, 1.5, 2.0
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit", "OnEnd", "OnHit", "OnEnd"}));
}

// The first frame passes the event at 0.5; the second reaches 1.4 s and so passes the one at 1.0.
// The nine frames after that must add nothing.
TEST_F(AnimatorFixture, NonLoopingClipFiresItsEventsOnceAndHoldsItsEnd) {
    Use(EventClip(false));
    Frames(1, 0.7f);
    Frames(10, 0.7f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit", "OnEnd"}));
}

// No step can cross time 0 from below, so entering the state has to fire the event. Three frames
// stay within the 0.5 s clip and a fourth, with Go cleared, returns to Idle, so the count grows by
// one a pass.
TEST_F(AnimatorFixture, EventAtTimeZeroFiresOnEveryEntryToItsState) {
    Use(json::parse(R"({
      "parameters": {"Go": false},
      "states": [{"name": "Idle"},
                 {"name": "Step", "clip": {"length": 0.5, "events": [{"time": 0, "function": "OnHit"}]}}],
      "transitions": [{"from": "Idle", "to": "Step", "when": {"Go": true}},
                      {"from": "Step", "to": "Idle", "when": {"Go": false}}]})"));
    for (int pass = 1; pass <= 2; ++pass) {
        anim->SetBool("Go", true);
        Frames(3, 0.1f);
        anim->SetBool("Go", false);
        Frames(1, 0.1f);
        EXPECT_EQ(static_cast<int>(rec->calls.size()), pass);
    }
}

TEST_F(AnimatorFixture, SmashCycleDrivenByItsOwnEndEvent) {
    // The boss pattern: a bool starts a one-shot clip whose last event clears it.
    Use(json::parse(R"({
      "parameters": {"Smash": false},
      "states": [{"name": "Idle"},
                 {"name": "Smash", "clip": {"length": 1.0,
                    "events": [{"time": 0.4, "function": "OnHit"}, {"time": 1.0, "function": "OnSmash"}]}}],
      "transitions": [{"from": "Idle", "to": "Smash", "when": {"Smash": true}},
                      {"from": "Smash", "to": "Idle", "when": {"Smash": false}}]})"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        anim->SetBool("Smash", true);
        // 70 frames are 1.167 s, past the event at 1.0 that clears the bool, which leaves time to
        // return to Idle. Were the bool still set, the animator would stay in Smash.
        Frames(70, 1.0f / 60);
        EXPECT_EQ(anim->currentState(), "Idle");
        EXPECT_FALSE(anim->GetBool("Smash"));
    }
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit", "OnSmash", "OnHit", "OnSmash", "OnHit", "OnSmash"}));
}

TEST_F(AnimatorFixture, AnEventThatChangesTheStateDropsTheRestOfTheFrame) {
    Use(json::parse(R"({
      "states": [{"name": "Jump", "clip": {"length": 1.0,
                    "events": [{"time": 0.2, "function": "OnJump"}, {"time": 0.3, "function": "OnHit"}]}},
                 {"name": "Idle"}]})"));
    // Jump is listed first and so is the starting state. The step covers both 0.2 and 0.3, but
    // OnJump plays Idle at 0.2, so OnHit belongs to a state already left.
    Frames(1, 0.5f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnJump"}));
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorFixture, DisabledOrFrozenAnimatorNeitherAdvancesNorFires) {
    Use(EventClip(false));
    anim->SetEnabled(false);
    Frames(10, 0.2f);
    EXPECT_TRUE(rec->calls.empty());
    anim->SetEnabled(true);
    // Frames still run at scale 0, but no game time passes in them. The scale is not part of the
    // animator, so it has to be set back to 1 for the last check.
    Time::SetTimeScale(0);
    Frames(10, 0.2f);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
    Time::SetTimeScale(1);
    // 0.6 s reaches the event at 0.5 but not the one at 1.0, which would fire too if the twenty
    // idle frames had been saved up.
    Frames(1, 0.6f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OnHit"}));
}

TEST_F(AnimatorFixture, EventWithoutReceiverWarnsOnceAndGoesOn) {
    LogCapture log;
    Use(json::parse(R"({"states": [{"name": "A", "clip": {"loop": true, "length": 0.1,
                          "events": [{"time": 0.05, "function": "NobodyHasThis"}]}}]})"));
    // Ten loops pass the event ten times, yet the warning may come only once.
    Frames(10, 0.1f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "NobodyHasThis"));
}

TEST_F(AnimatorFixture, UnknownParameterOrStateIsReportedAndIgnored) {
    LogCapture log;
    Use(Locomotion());
    anim->SetBool("Fly", true);
    anim->Play("Swim");
    // A rejected name must leave things as they were: the unknown bool still reads false and the
    // animator stays in its starting state.
    EXPECT_FALSE(anim->GetBool("Fly"));
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "\"Fly\""));
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "\"Swim\""));
}

TEST_F(AnimatorFixture, DestroyingTheObjectFromAnEventIsSafe) {
    struct Killer : Component {
        // Destroys the animator's own object while its events are being delivered, with another
        // one due in the same step.
        void Boom() { DestroyImmediate(&gameObject()); }
    };
    AnimationEvents::Register<Killer>("Boom", &Killer::Boom);
    hero->AddComponent<Killer>();
    Use(json::parse(R"({"states": [{"name": "A", "clip": {"length": 1,
         "events": [{"time": 0.1, "function": "Boom"}, {"time": 0.2, "function": "OnHit"}]}}]})"));
    Frames(1, 0.5f);
    // Another frame shows that the engine runs on without the object. By now rec and anim must not
    // be used, as they belonged to it.
    Frames(1, 0.5f);
    EXPECT_EQ(GameObject::Find("hero"), nullptr);
}

TEST(AnimatorTemplate, TemplateNamesAControllerResourceSharedByItsCopies) {
    Engine engine;
    Resources::SetRoot(INK_TEST_DATA);
    // Has to come before the prefab is read, because its JSON names the component type "Animator".
    RegisterAnimComponents();
    auto prefab = Resources::PrefabFromJson(json::parse(R"({
        "name": "Walker", "components": [{"type": "Animator", "controller": "Anim/Walker"}],
        "children": [{"name": "leg"}]})"), "Walker");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    GameObject* b = Instantiate(*prefab);
    auto* animA = a->GetComponent<Animator>();
    ASSERT_TRUE(animA && animA->controller());
    // One controller serves both copies, but parameters and state belong to each animator: Move is
    // set on the first, so only its leg turns.
    EXPECT_EQ(animA->controller(), b->GetComponent<Animator>()->controller());
    animA->SetBool("Move", true);
    engine.RunFrame(0.5f);
    EXPECT_NEAR(a->transform().Find("leg")->localEulerAngles().x, 45.0f, 1e-3f);
    EXPECT_NEAR(b->transform().Find("leg")->localEulerAngles().x, 0.0f, 1e-3f);
}

}  // namespace
