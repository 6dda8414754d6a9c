/*
 * Runs the start-up path and the scene loader against a real engine and test data, one frame at a
 * time. Recorder merges information lines and state switches into one list, so the tests can check
 * how the two interleave. Boot points the resources at the test data and registers the components
 * before a test loads a scene. The first tests load the boot scene and follow it to the main
 * state; the later ones call the scene loader directly, in its background, immediate and
 * missing-scene cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"
#include "engine/time/Time.h"
#include "src/data/RefShop.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Launch.h"
#include "src/framework/LoadSceneMgr.h"
#include "src/framework/Send.h"
#include "src/support/SoundMgr.h"
#include "src/support/SupportComponents.h"
#include "tests/src/common/FreshProcess.h"

namespace {

// Information lines and state switches, in the order they happen. Warnings and
// errors are left out: this fixture has no level assets, so the level manager's
// start-up step reports them missing.
struct Recorder {
    std::vector<std::string> events;
    int sink;
    Recorder() {
        // The sink captures this, so its id is kept and the destructor removes it before the list
        // goes away. The text arrives as a view and is copied into a string of its own.
        sink = ink::Log::AddSink([this](ink::LogLevel level, std::string_view t) {
            if (level == ink::LogLevel::Info) events.emplace_back(t);
        });
        GameStateMgr::SetSwitchObserver([this](GameState from, GameState to) {
            events.push_back(std::string("state ") + GameStateName(from) + ">" + GameStateName(to));
        });
    }
    ~Recorder() {
        ink::Log::RemoveSink(sink);
        GameStateMgr::SetSwitchObserver(nullptr);
    }
};

struct Boot : inktest::FreshProcess {
    // Component registration has to come before any LoadScene call, because the scenes are
    // expected to bring components such as CoDelegator and SoundMgr with them.
    void SetUp() override {
        FreshProcess::SetUp();
        ink::Resources::SetRoot(INK_TEST_DATA);
        RegisterFrameworkComponents();
        RegisterSupportComponents();
    }
    // Built with the fixture, so it exists before SetUp runs and outlives the locals of the test
    // body.
    ink::Engine engine;
};

}  // namespace

TEST_F(Boot, TheFirstSceneStartsWithTheBannerThenLoadingThenMain) {
    Recorder rec;
    ASSERT_TRUE(ink::SceneManager::LoadScene("Boot"));
    // Loading the scene produces the two banner lines and nothing else; the state is still None
    // until a frame runs.
    EXPECT_EQ(rec.events, (std::vector<std::string>{" Launch Awake Begin......", " ZeltFrameWork Version:0.1.3"}));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::None);

    engine.RunFrame(1.0f / 60);
    // A single frame carries the whole sequence: the switch to Loading, the three tables, then the
    // three managers that report on them, and only then the switch to Main. An extra or reordered
    // information line breaks this comparison.
    EXPECT_EQ(rec.events, (std::vector<std::string>{" Launch Awake Begin......", " ZeltFrameWork Version:0.1.3",
                                                    "state None>Loading", "LoadTable:<shop> start ...",
                                                    "LoadTable:<shop> end !!! cnt:2", "LoadTable:<sign> start ...",
                                                    "LoadTable:<sign> end !!! cnt:0", "LoadTable:<task> start ...",
                                                    "LoadTable:<task> end !!! cnt:0",
                                                    "ShopMgr Init: 2 items, 0 usable, item in use 0",
                                                    "TaskMgr Init: 0 tasks, 0 complete",
                                                    "SignMgr Init: 0 days, 0 signed, days since the last sign-in: 1",
                                                    "state Loading>Main"}));
    EXPECT_EQ(RefShop::cacheMap.size(), 2u);
    EXPECT_NE(ink::GameObject::Find("Pool"), nullptr);
}

TEST_F(Boot, TheStartUpObjectCarriesTheRunnersAndSurvivesSceneLoads) {
    ASSERT_TRUE(ink::SceneManager::LoadScene("Boot"));
    ink::GameObject* launch = ink::GameObject::Find("Launch");
    // Stops the test here if the object is absent, since the next lines dereference it.
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(CoDelegator::Instance(), launch->GetComponent<CoDelegator>());
    EXPECT_EQ(SoundMgr::Instance(), launch->GetComponent<SoundMgr>());
    EXPECT_EQ(ink::Time::targetFrameRate(), 60);
    EXPECT_EQ(ink::Time::sleepTimeout(), ink::Time::kNeverSleep);

    engine.RunFrame(1.0f / 60);
    ASSERT_TRUE(ink::SceneManager::LoadScene("Three"));
    // Ground belonged to the boot scene and goes with it, while Launch must be the very same
    // object, not a new one of that name.
    EXPECT_EQ(ink::GameObject::Find("Ground"), nullptr);
    EXPECT_EQ(ink::GameObject::Find("Launch"), launch);
    EXPECT_EQ(CoDelegator::Instance()->gameObject().name(), "Launch");
}

TEST_F(Boot, ABackgroundLoadPostsProgressOncePerFrameBelowOneThenSwitches) {
    // As in the game, the routine runner lives on an object that survives the swap.
    ink::GameObject* keeper = ink::GameObject::Create("keeper");
    keeper->AddComponent<CoDelegator>();
    keeper->SetDontDestroyOnLoad(true);
    std::vector<std::pair<int64_t, float>> progress;
    Send::SetObserver([&](SendType t, MsgArgs args) {
        // The frame serial is stored with each value, so the loop below can tell one post per
        // frame from several in the same frame.
        if (t == SendType::LoadingProgress) progress.push_back({ink::Time::frameSerial(), ArgFloat(args, 0)});
    });
    LoadSceneMgr::Instance().LoadScene("Three", GameState::Main, false);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    // The cap of six frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 6 && GameStateMgr::Instance().curState == GameState::Loading; ++i) engine.RunFrame(1.0f / 60);
    // The observer refers to the local progress list, so it is removed before that list goes out
    // of scope.
    Send::SetObserver(nullptr);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_NE(ink::GameObject::Find("Three"), nullptr);
    // At least three samples are needed for the frame-to-frame comparisons to mean anything.
    ASSERT_GE(progress.size(), 3u);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LT(progress[i].second, 1.0f);
        if (i > 0) {
            EXPECT_EQ(progress[i].first, progress[i - 1].first + 1);  // one a frame
            EXPECT_GE(progress[i].second, progress[i - 1].second);
        }
    }
}

TEST_F(Boot, AnImmediateLoadSwitchesToLoadingAndOnInsideTheCall) {
    Recorder rec;
    LoadSceneMgr::Instance().LoadScene("Three", GameState::Battle, true);
    // No frame is run in this test, so both switches must have happened before LoadScene returned.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"state None>Loading", "state Loading>Battle"}));
    EXPECT_NE(ink::GameObject::Find("One"), nullptr);
}

// One frame is enough for the failed load to end: the error names the path with its Scenes/
// prefix, and the requested state is entered all the same.
TEST_F(Boot, AMissingSceneIsReportedAndTheGameGoesOnInTheNextState) {
    ink::LogCapture log;
    LoadSceneMgr::Instance().LoadScene("Nowhere", GameState::Main, false);
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Scene not found: Scenes/Nowhere"));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
}
