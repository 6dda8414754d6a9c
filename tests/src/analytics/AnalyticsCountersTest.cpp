// The play counters, launch events, user id and environment keys in the store.
#include <gtest/gtest.h>

#include <regex>
#include <utility>

#include "engine/store/Store.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsStorageHelper.h"
#include "src/analytics/AnalyticsUserIdHelper.h"
#include "src/analytics/EnvironmentSettingsLocalStorage.h"
#include "tests/src/analytics/AnalyticsFixture.h"

using namespace ZeltGames::Bundles::Internal;
using analytics_test::AnalyticsBundle;
using Store = ink::Store;

// Plays three games, two of them won, with scores 40, 30 and 55.5. The game count goes to 3 and
// the successful count to 2, and the stored high score goes from 40 to 55.5, with the 30 leaving
// it alone. The flag HasGameStarted is true between a start and its finish.
TEST_F(AnalyticsBundle, GamesStartedAndFinishedMoveTheCounters) {
    std::vector<std::pair<int, bool>> played;
    AnalyticsManager::OnGamePlayed.Add([&](int count, bool best) { played.emplace_back(count, best); });
    EXPECT_FLOAT_EQ(AnalyticsStorageHelper::GetWinRate(), 0.0f);  // no game yet: 0, not 0/0
    EXPECT_FALSE(AnalyticsStorageHelper::HasLevel());
    EXPECT_FALSE(AnalyticsStorageHelper::HasGameHighestScore());

    AnalyticsManager::TrackGameStarted("1");
    EXPECT_TRUE(AnalyticsManager::HasGameStarted);
    AnalyticsManager::TrackGameFinished(true, 40, "1");
    EXPECT_FALSE(AnalyticsManager::HasGameStarted);
    EXPECT_EQ(Store::GetString("ZeltBundle_Level"), "1");
    EXPECT_FLOAT_EQ(Store::GetFloat("ZeltBundle_HighScore"), 40.0f);

    AnalyticsManager::TrackGameStarted("2");
    AnalyticsManager::TrackGameFinished(false, 30, "2");  // lower: no new best
    AnalyticsManager::TrackGameStarted("3");
    AnalyticsManager::TrackGameFinished(true, 55.5f, "");  // empty level deletes the key

    EXPECT_EQ(Store::GetInt("ZeltBundle_GameCount"), 3);
    EXPECT_EQ(Store::GetInt("ZeltBundle_SuccessfulGameCount"), 2);
    EXPECT_FALSE(Store::HasKey("ZeltBundle_Level"));
    EXPECT_FLOAT_EQ(Store::GetFloat("ZeltBundle_HighScore"), 55.5f);
    // Two wins in three games give about 0.667, so the division has to be done in floating point;
    // whole numbers would give 0.
    EXPECT_NEAR(AnalyticsStorageHelper::GetWinRate(), 2.0f / 3.0f, 1e-6);
    EXPECT_TRUE(AnalyticsStorageHelper::HasWinRate());
    // Each entry pairs the running game count with whether that game set a new best: 40 beats the
    // empty store, 30 does not beat 40, and 55.5 does.
    EXPECT_EQ(played, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}}));
}

// Two launches are tracked in one process, and the stored launch count tells them apart: at 1 the
// launch is the first, at 2 it no longer is. The general launch event fires both times.
TEST_F(AnalyticsBundle, FirstLaunchEventFiresOnlyOnTheFirstLaunch) {
    int first = 0, launches = 0;
    AnalyticsManager::OnApplicationFirstLaunchEvent.Add([&] { ++first; });
    AnalyticsManager::OnApplicationLaunchEvent.Add([&] { ++launches; });
    AnalyticsManager::TrackApplicationLaunch();
    EXPECT_TRUE(AnalyticsManager::IsFirstAppLaunch());
    AnalyticsManager::TrackApplicationLaunch();
    EXPECT_FALSE(AnalyticsManager::IsFirstAppLaunch());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(Store::GetInt("ZeltBundle_AppLaunchCount"), 2);

    // The two ad counters have separate keys, so one step on the first and two on the second must
    // read back as 1 and 2.
    AnalyticsStorageHelper::IncrementFSShownCount();
    AnalyticsStorageHelper::IncrementRVShownCount();
    AnalyticsStorageHelper::IncrementRVShownCount();
    EXPECT_EQ(Store::GetInt("ZeltBundle_FSShownCount"), 1);
    EXPECT_EQ(Store::GetInt("ZeltBundle_RVShownCount"), 2);
}

TEST_F(AnalyticsBundle, UserIdIsARandomUuidMadeOnceAndKept) {
    EXPECT_FALSE(Store::HasKey("ZELT_ANALYTICS_USER_IDENTIFIER"));
    std::string id = AnalyticsUserIdHelper::GetUserId();
    // The pattern fixes the version digit at 4 and the variant digit at 8, 9, a or b, and accepts
    // lower-case hex only.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(Store::GetString("ZELT_ANALYTICS_USER_IDENTIFIER"), id);
    // The second call has to return the stored id; a fresh one on each call would make one user
    // look like many.
    EXPECT_EQ(AnalyticsUserIdHelper::GetUserId(), id);
    EXPECT_NE(AnalyticsUserIdHelper::NewGuid(), id);
}

TEST_F(AnalyticsBundle, EnvironmentServersRoundTripAndUnknownTextReadsAsTech) {
    EXPECT_EQ(EnvironmentSettingsLocalStorage::GetServer(Api::Analytics), Server::Tech);
    EnvironmentSettingsLocalStorage::SetServer(Api::Analytics, Server::Dev);
    EnvironmentSettingsLocalStorage::SetServer(Api::RemoteConfig, Server::Staging);
    EXPECT_EQ(Store::GetString("AnalyticsServer"), "Dev");
    EXPECT_EQ(EnvironmentSettingsLocalStorage::GetServer(Api::Analytics), Server::Dev);
    EXPECT_EQ(EnvironmentSettingsLocalStorage::GetServer(Api::RemoteConfig), Server::Staging);
    // Written straight to the store, because SetServer takes an enum value and could not produce a
    // name that matches no server.
    Store::SetString("RemoteConfigServer", "Nowhere");
    EXPECT_EQ(EnvironmentSettingsLocalStorage::GetServer(Api::RemoteConfig), Server::Tech);
    EnvironmentSettingsLocalStorage::SetRemoteConfigVersion("7");
    EXPECT_EQ(Store::GetString("RemoteConfigVersion"), "7");
}
