#include "src/analytics/AnalyticsStorageHelper.h"

#include "engine/store/Store.h"

namespace ZeltGames::Bundles::Internal {

using ink::Store;

namespace {
void Increment(const char* key) { Store::SetInt(key, Store::GetInt(key, 0) + 1); }
}  // namespace

int AnalyticsStorageHelper::GetGameCount() { return Store::GetInt(GAME_COUNT, 0); }
void AnalyticsStorageHelper::IncrementGameCount() { Increment(GAME_COUNT); }
int AnalyticsStorageHelper::GetSuccessfulGameCount() { return Store::GetInt(SUCCESSFUL_GAME_COUNT, 0); }
void AnalyticsStorageHelper::IncrementSuccessfulGameCount() { Increment(SUCCESSFUL_GAME_COUNT); }

float AnalyticsStorageHelper::GetWinRate() {
    int games = GetGameCount();
    if (games <= 0) return 0;
    return static_cast<float>(GetSuccessfulGameCount()) / static_cast<float>(games);
}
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
    if (!(score > GetGameHighestScore())) return false;
    Store::SetFloat(HIGH_SCORE, score);
    return true;
}

int AnalyticsStorageHelper::GetAppLaunchCount() { return Store::GetInt(APP_LAUNCH_COUNT, 0); }
void AnalyticsStorageHelper::IncrementAppLaunchCount() { Increment(APP_LAUNCH_COUNT); }
int AnalyticsStorageHelper::GetFSShownCount() { return Store::GetInt(FS_SHOWN_COUNT, 0); }
void AnalyticsStorageHelper::IncrementFSShownCount() { Increment(FS_SHOWN_COUNT); }
int AnalyticsStorageHelper::GetRVShownCount() { return Store::GetInt(RV_SHOWN_COUNT, 0); }
void AnalyticsStorageHelper::IncrementRVShownCount() { Increment(RV_SHOWN_COUNT); }

}  // namespace ZeltGames::Bundles::Internal
