// The service wrapper's queue and consent states, and how the service provider
// turns game and custom events into service events.
#include <gtest/gtest.h>

#include "engine/services/Social.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsServiceProvider.h"
#include "src/analytics/AnalyticsServiceWrapper.h"
#include "src/analytics/AnalyticsStorageHelper.h"
#include "tests/src/analytics/AnalyticsFixture.h"

using namespace ZeltGames::Bundles::Internal;
using analytics_test::AnalyticsBundle;
using Strings = std::vector<std::string>;

// Three events of mixed kinds are tracked before start-up and must come out in the order they went
// in. The observer sees nothing until Initialize drains the queue.
TEST_F(AnalyticsBundle, EventsWaitUntilTheServiceIsReadyThenGoOldestFirst) {
    AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus::Start, "1");
    AnalyticsServiceWrapper::TrackDesignEvent("tap", 2.5f);
    AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus::Complete, "1", 7);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(AnalyticsServiceWrapper::QueuedCount(), 3u);
    EXPECT_FALSE(ink::Analytics::IsInitialized());

    EXPECT_TRUE(AnalyticsServiceWrapper::Initialize(true));
    EXPECT_TRUE(ink::Analytics::IsInitialized());
    EXPECT_EQ(Sent(), (Strings{"Start 1", "design tap=2.5", "Complete 1 #7"}));
    EXPECT_EQ(AnalyticsServiceWrapper::QueuedCount(), 0u);
    EXPECT_NE(ink::GameObject::Find(AnalyticsServiceWrapper::SERVICE_OBJECT), nullptr);

    // Ready: sent at once; a second start neither resends nor fails.
    AnalyticsServiceWrapper::TrackDesignEvent("later");
    EXPECT_TRUE(AnalyticsServiceWrapper::Initialize(true));
    // The first three appear once each, which shows that the queue was emptied when it was sent
    // and that the second Initialize had nothing left to send.
    EXPECT_EQ(Sent(), (Strings{"Start 1", "design tap=2.5", "Complete 1 #7", "design later"}));
}

// Refused consent is final for the process: the queue is emptied unsent, new events are not
// queued, and a later Initialize(true) still returns false and leaves the service off.
TEST_F(AnalyticsBundle, WithoutConsentQueuedAndLaterEventsAreDroppedForGood) {
    AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus::Start, "1");
    EXPECT_FALSE(AnalyticsServiceWrapper::Initialize(false));
    EXPECT_TRUE(AnalyticsServiceWrapper::IsDisabled());
    EXPECT_EQ(AnalyticsServiceWrapper::QueuedCount(), 0u);

    AnalyticsServiceWrapper::TrackDesignEvent("tap");
    EXPECT_EQ(AnalyticsServiceWrapper::QueuedCount(), 0u);
    EXPECT_FALSE(AnalyticsServiceWrapper::Initialize(true));
    EXPECT_FALSE(ink::Analytics::IsInitialized());
    EXPECT_TRUE(events.empty());
}

// The counters are kept by the manager and not by the provider, so a game still counts as played
// and won when no handler passes it to the service. The provider object exists but is
// unregistered, and the social SDK starts regardless of consent.
TEST_F(AnalyticsBundle, NoConsentUnhooksTheProviderButTheCountersStillCount) {
    auto settings = SDKBundle::SDKSettings();
    ASSERT_NE(settings, nullptr);
    AnalyticsManager::Initialize(*settings, false);
    ASSERT_NE(AnalyticsManager::serviceProvider(), nullptr);
    EXPECT_FALSE(AnalyticsManager::serviceProvider()->registered());
    EXPECT_TRUE(ink::Social::IsInitialized());

    AnalyticsManager::TrackGameStarted("1");
    AnalyticsManager::TrackGameFinished(true, 5, "1");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(AnalyticsStorageHelper::GetGameCount(), 1);
    EXPECT_EQ(AnalyticsStorageHelper::GetSuccessfulGameCount(), 1);
}

TEST_F(AnalyticsBundle, ProviderTurnsGameAndCustomEventsIntoServiceEvents) {
    auto settings = SDKBundle::SDKSettings();
    ASSERT_NE(settings, nullptr);
    AnalyticsManager::Initialize(*settings, true);
    // A second initialisation must not register the handlers twice.
    AnalyticsManager::Initialize(*settings, true);

    SDKBundle::OnGameStarted("");  // no level: "game"
    SDKBundle::OnGameStarted("2");
    // Scores lose their fraction toward zero: 12.9 is sent as 12, and -3.7 below as -3, where
    // rounding down would give -4.
    SDKBundle::OnGameFinished(true, 12.9f, "2", {{"moves", 4}});
    SDKBundle::OnGameFinished(false, -3.7f, "2");
    // GameFailed takes no score, yet the event carries one, so it shows as "#0".
    SDKBundle::GameFailed("3");
    SDKBundle::TrackCustomEvent("open_shop");  // default providers: the service
    // An empty provider list acts like the default and reaches the service. A list that names just
    // the in-house provider does not, which is why "in_house_only" is absent from the expected
    // events.
    SDKBundle::TrackCustomEvent("empty_list", {}, "ui", ProviderList{});
    SDKBundle::TrackCustomEvent("in_house_only", {}, "ui", ProviderList{AnalyticsProvider::ZeltAnalytics});
    SDKBundle::TrackCustomEvent("both", {}, "ui",
                                ProviderList{AnalyticsProvider::ZeltAnalytics, AnalyticsProvider::AnalyticsService});
    EXPECT_EQ(Sent(), (Strings{"Start game", "Start 2", "Complete 2 #12", "Fail 2 #-3", "Fail 3 #0",
                               "design open_shop", "design empty_list", "design both"}));
}

// With the service switched off in the settings, no provider is made at all, unlike the
// refused-consent case, where one exists unregistered. Code that uses serviceProvider() must
// therefore allow for null. The game count still rises to 1.
TEST_F(AnalyticsBundle, DisabledServiceSettingsStartOnlyTheSocialSdk) {
    UseSettings("noservice");
    auto settings = SDKBundle::SDKSettings();
    ASSERT_NE(settings, nullptr);
    AnalyticsManager::Initialize(*settings, true);
    EXPECT_EQ(AnalyticsManager::serviceProvider(), nullptr);
    EXPECT_FALSE(ink::Analytics::IsInitialized());
    EXPECT_TRUE(ink::Social::IsInitialized());
    SDKBundle::OnGameStarted("1");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(AnalyticsStorageHelper::GetGameCount(), 1);
}
