// The bundle component's start-up: where it must sit, what it starts, that it
// runs once, and that the settings' credentials never reach the log.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Attribution.h"
#include "engine/services/Social.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsServiceWrapper.h"
#include "src/analytics/AttributionBehaviour.h"
#include "src/analytics/IdfaHelper.h"
#include "src/analytics/ZeltSDKBundleBehaviour.h"
#include "tests/src/analytics/AnalyticsFixture.h"

using namespace ZeltGames::Bundles::Internal;
using analytics_test::AnalyticsBundle;

namespace {

// The parent is set before the component is added, because the bundle checks its place and starts
// up inside AddComponent. Attached afterwards, a nested bundle would already have started as a
// root object.
ZeltSDKBundleBehaviour* MakeBundle(ink::Transform* parent = nullptr) {
    auto* go = ink::GameObject::Create("ZeltSDKBundle");
    if (parent) go->transform().SetParent(parent, false);
    return go->AddComponent<ZeltSDKBundleBehaviour>();
}

// Matches the end of a line because bundle log lines open with a date and time that differ on each
// run.
int CountEndingWith(const ink::LogCapture& log, const std::string& tail) {
    int n = 0;
    // The length test comes first: sizes are unsigned, so for a line shorter than the tail the
    // subtraction would wrap round and compare would throw.
    for (const auto& l : log.lines())
        if (l.text.size() >= tail.size() && l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
}

// True when the three services are off and no bundle has claimed the instance. The instance check
// catches a bundle that failed but registered itself anyway.
bool NothingStarted() {
    return !ink::Analytics::IsInitialized() && !ink::Attribution::IsStarted() && !ink::Social::IsInitialized() &&
           ZeltSDKBundleBehaviour::instance() == nullptr;
}

}  // namespace

// Follows one event from before start-up to the service, then adds a second bundle and checks that
// it neither replaces the first nor starts anything again.
TEST_F(AnalyticsBundle, BundleStartsEveryServiceOnceAndASecondBundleRemovesItself) {
    ink::LogCapture log;
    AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus::Start, "early");
    ZeltSDKBundleBehaviour* first = MakeBundle();
    EXPECT_EQ(ZeltSDKBundleBehaviour::instance(), first);
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
    EXPECT_NE(first->gameObject().GetComponent<AttributionBehaviour>(), nullptr);
    EXPECT_TRUE(ink::Attribution::IsStarted());
    EXPECT_TRUE(ink::Analytics::IsInitialized());
    EXPECT_TRUE(ink::Social::IsInitialized());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Start early"}));  // the queue drained at start-up
    EXPECT_EQ(CountEndingWith(log, " - SDKBundle/ZeltSDKBundle: Initializing Analytics"), 1);

    // The reference is taken while the second object still exists. Removal is completed by the
    // frame that follows, after which the reference reads as null.
    ink::Ref<ink::GameObject> second = &MakeBundle()->gameObject();
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(ZeltSDKBundleBehaviour::instance(), first);
    EXPECT_EQ(CountEndingWith(log, " - SDKBundle/ZeltSDKBundle: Initializing Analytics"), 1);

    // One handler set: one game start gives one service event.
    SDKBundle::OnGameStarted("1");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Start early", "Start 1"}));

    // The settings' keys and tokens, as written and as the SDK gets them.
    for (const char* secret : {"gk-android-7f3a", "sk-android-91bc", "gk-ios-55d0", "sk-ios-0e2f", "tok-ios-8c1d",
                               "tok and 62e9", "tokand62e9"})
        for (const auto& l : log.lines()) EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
}

// The nested case uses good settings, so its position alone stops it. The "missing" and "bad"
// folders end in the same error line, so that line does not tell an absent file from an unreadable
// one.
TEST_F(AnalyticsBundle, StartUpStopsWithItsErrorLine) {
    struct Case {
        const char* settings;
        bool nested;
        const char* error;
    };
    // Each case in its own engine world; the bundle's state is untouched by a stop.
    for (const Case& c : {Case{"good", true, "ZeltSDKBundle prefab HAS to be at the ROOT level!"},
                          Case{"missing", false, "Can't find ZeltSDKBundle Settings file."},
                          Case{"bad", false, "Can't find ZeltSDKBundle Settings file."}}) {
        SCOPED_TRACE(c.settings);
        UseSettings(c.settings);
        // A new capture for each case keeps an error from an earlier case from satisfying the
        // check.
        ink::LogCapture log;
        auto* parent = ink::GameObject::Create("Parent");
        MakeBundle(c.nested ? &parent->transform() : nullptr);
        EXPECT_TRUE(log.Contains(ink::LogLevel::Error, c.error));
        EXPECT_TRUE(NothingStarted());
    }
}

TEST_F(AnalyticsBundle, BadSettingsNameTheFileAndTheProblem) {
    UseSettings("bad");
    ink::LogCapture log;
    EXPECT_EQ(SDKBundle::SDKSettings(), nullptr);
    // An assertion that ends the test here, since the next line indexes the first captured line.
    ASSERT_EQ(log.Count(ink::LogLevel::Error), 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("SDKBundle/Settings.json"), std::string::npos) << line;
    EXPECT_NE(line.find("wrong type"), std::string::npos) << line;
    // The message names the file and the kind of problem but must not quote the file's contents,
    // which hold credentials.
    EXPECT_EQ(line.find("gk-android-7f3a"), std::string::npos) << line;
}

// Attribution is off here as well, so its component is never added to the object; the social SDK
// has no such switch in this test and starts anyway.
TEST_F(AnalyticsBundle, SettingsWithoutAttributionOrServiceStartNeither) {
    UseSettings("noservice");
    ZeltSDKBundleBehaviour* bundle = MakeBundle();
    EXPECT_EQ(bundle->gameObject().GetComponent<AttributionBehaviour>(), nullptr);
    EXPECT_FALSE(ink::Attribution::IsStarted());
    EXPECT_FALSE(ink::Analytics::IsInitialized());
    EXPECT_TRUE(ink::Social::IsInitialized());
}

// getToken removes the spaces inside the token as well as those at its ends, while
// UpdateAttributionToken returns the text just as the settings hold it.
TEST_F(AnalyticsBundle, AttributionTokenLosesItsSpaces) {
    EXPECT_EQ(SDKBundle::getToken(), "tokand62e9");
    auto settings = SDKBundle::SDKSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(SDKBundle::UpdateAttributionToken(*settings), " tok and 62e9 ");
    EXPECT_TRUE(SDKBundle::IsEnableAttribution());
    EXPECT_TRUE(SDKBundle::IsEnableAnalyticsService());
}

// Four lines are logged and two get through. Outside the editor at WARNING the warning is written;
// in the editor at WARNING the plain line is dropped; in the editor at DEBUG the error is written;
// after DisableLogs even an error is dropped.
TEST(ZeltLogTest, LinesCarryTheBundleAndTagAndFollowTheEditorRule) {
    ink::LogCapture log;
    ZeltLog::Initialize(ZeltLogLevel::WARNING);
    ZeltLog::LogW("Tag", "device line");
    ZeltLog::SetInEditor(true);
    ZeltLog::Log("Tag", "editor line at WARNING");
    ZeltLog::Initialize(ZeltLogLevel::DEBUG);
    ZeltLog::LogE("Tag", "editor line at DEBUG");
    ZeltLog::DisableLogs();
    EXPECT_FALSE(ZeltLog::IsLogsEnabled());
    ZeltLog::LogE("Tag", "disabled");

    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, ink::LogLevel::Warning);
    EXPECT_TRUE(std::regex_match(log.lines()[0].text,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d - SDKBundle/Tag: device line)")))
        << log.lines()[0].text;
    EXPECT_EQ(log.lines()[1].level, ink::LogLevel::Error);
    EXPECT_NE(log.lines()[1].text.find("SDKBundle/Tag: editor line at DEBUG"), std::string::npos);
}

// Zeros need both conditions. Limited tracking without forcing, or forcing without limited
// tracking, still yields the device's own identifier.
TEST_F(AnalyticsBundle, AdvertisingIdIsZeroedOnlyWhenTrackingIsLimitedAndZerosAreForced) {
    auto ask = [](bool forceZeros) {
        // The callback writes to this local by reference, so it has to run before
        // RequestAdvertisingId returns; if it never runs, this text comes back and the comparison
        // fails.
        std::string got = "not called";
        IdfaHelper::RequestAdvertisingId([&](const std::string& id) { got = id; }, forceZeros, forceZeros);
        return got;
    };
    // No platform source: the settings' identifier, tracking not limited.
    EXPECT_EQ(ask(true), "5e1f0c2a-0000-4000-8000-00000000e0e0");

    struct Case {
        bool limited, forceZeros;
        const char* expected;
    };
    for (const Case& c : {Case{true, true, IdfaHelper::ZERO_ID}, Case{true, false, "device-id"},
                          Case{false, true, "device-id"}}) {
        IdfaHelper::SetPlatformSource([&] { return IdfaHelper::AdvertisingId{"device-id", c.limited}; });
        EXPECT_EQ(ask(c.forceZeros), c.expected) << c.limited << c.forceZeros;
    }
    // The source captures the loop's case by reference, so it is cleared before anything can call
    // it after the loop.
    IdfaHelper::SetPlatformSource(nullptr);
}

namespace {

// Receives the event through a member function, so the subscription is tied to this object's
// address.
struct ResumeCounter {
    int resumes = 0;
    void OnResume() { ++resumes; }
};

// Entering a pause must not raise the resume event; leaving it raises the event once.
TEST_F(AnalyticsBundle, TheEnginesResumeReachesTheBundle) {
    MakeBundle();
    ResumeCounter counter;
    AnalyticsManager::OnApplicationResumeEvent.Add<&ResumeCounter::OnResume>(&counter);
    engine.ReportApplicationPause(true);
    EXPECT_EQ(counter.resumes, 0);
    engine.ReportApplicationPause(false);
    EXPECT_EQ(counter.resumes, 1);
    // The counter is a local, so it is unsubscribed before it goes out of scope; otherwise the
    // event would keep a pointer to a dead object.
    AnalyticsManager::OnApplicationResumeEvent.RemoveReceiver(&counter);
}

}  // namespace
