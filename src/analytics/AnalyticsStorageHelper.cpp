/*
 * Reads and writes the play statistics through ink::Store, one key for each. The counters all go
 * through Count and Increment, which share the same range, while the level and high score use the
 * store directly. Nothing is cached, so each getter reads the store again.
 */
#include "src/analytics/AnalyticsStorageHelper.h"

#include <limits>

#include "engine/store/Store.h"

namespace ZeltGames::Bundles::Internal {

using ink::Store;

namespace {
constexpr int kMaxCount = std::numeric_limits<int>::max();
// Counters are 0 or more; a stored count outside that reads as 0 (with a warning),
// and a count at the top of the range stays there.
int Count(const char* key) { return Store::GetInt(key, 0, 0, kMaxCount); }
// Adding one to the largest int would be signed overflow, which is undefined. A stored -5 reads as
// 0, so the next increment writes 1 and repairs the entry.
void Increment(const char* key) {
    int n = Count(key);
    Store::SetInt(key, n == kMaxCount ? n : n + 1);
}
}  // namespace

int AnalyticsStorageHelper::GetGameCount() { return Count(GAME_COUNT); }
void AnalyticsStorageHelper::IncrementGameCount() { Increment(GAME_COUNT); }
int AnalyticsStorageHelper::GetSuccessfulGameCount() { return Count(SUCCESSFUL_GAME_COUNT); }
void AnalyticsStorageHelper::IncrementSuccessfulGameCount() { Increment(SUCCESSFUL_GAME_COUNT); }

float AnalyticsStorageHelper::GetWinRate() {
    int games = GetGameCount();
    if (games <= 0) return 0;
    // The casts keep this from being an integer division: 3 successes in 4 games give 0.75, not 0.
    return static_cast<float>(GetSuccessfulGameCount()) / static_cast<float>(games);
}
// Stays false until a success has been counted, even though GetWinRate already returns 0 for games
// without one.
bool AnalyticsStorageHelper::HasWinRate() { return Store::HasKey(GAME_COUNT) && Store::HasKey(SUCCESSFUL_GAME_COUNT); }

std::string AnalyticsStorageHelper::GetLevel() { return Store::GetString(LEVEL, ""); }
void AnalyticsStorageHelper::UpdateLevel(const std::string& level) {
    if (level.empty())
        Store::DeleteKey(LEVEL);
    else
        Store::SetString(LEVEL, level);
}
bool AnalyticsStorageHelper::HasLevel() { return Store::HasKey(LEVEL); }

float AnalyticsStorageHelper::GetGameHighestScore() { return Store::GetFloat(HIGH_SCORE, 0); }
bool AnalyticsStorageHelper::HasGameHighestScore() { return Store::HasKey(HIGH_SCORE); }
bool AnalyticsStorageHelper::UpdateGameHighestScore(float score) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected too. An equal score is no record, and with nothing stored a score of 0 or less is
    // not saved.
    if (!(score > GetGameHighestScore())) return false;
    Store::SetFloat(HIGH_SCORE, score);
    return true;
}

int AnalyticsStorageHelper::GetAppLaunchCount() { return Count(APP_LAUNCH_COUNT); }
void AnalyticsStorageHelper::IncrementAppLaunchCount() { Increment(APP_LAUNCH_COUNT); }
int AnalyticsStorageHelper::GetFSShownCount() { return Count(FS_SHOWN_COUNT); }
void AnalyticsStorageHelper::IncrementFSShownCount() { Increment(FS_SHOWN_COUNT); }
int AnalyticsStorageHelper::GetRVShownCount() { return Count(RV_SHOWN_COUNT); }
void AnalyticsStorageHelper::IncrementRVShownCount() { Increment(RV_SHOWN_COUNT); }

}  // namespace ZeltGames::Bundles::Internal
