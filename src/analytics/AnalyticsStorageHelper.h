#pragma once
// The bundle's play counters in the persistent key-value store.
#include <string>

namespace ZeltGames::Bundles::Internal {

class AnalyticsStorageHelper {
public:
    static constexpr const char* GAME_COUNT = "ZeltBundle_GameCount";
    static constexpr const char* SUCCESSFUL_GAME_COUNT = "ZeltBundle_SuccessfulGameCount";
    static constexpr const char* LEVEL = "ZeltBundle_Level";
    static constexpr const char* HIGH_SCORE = "ZeltBundle_HighScore";
    static constexpr const char* APP_LAUNCH_COUNT = "ZeltBundle_AppLaunchCount";
    static constexpr const char* FS_SHOWN_COUNT = "ZeltBundle_FSShownCount";
    static constexpr const char* RV_SHOWN_COUNT = "ZeltBundle_RVShownCount";

    static int GetGameCount();
    static void IncrementGameCount();
    static int GetSuccessfulGameCount();
    static void IncrementSuccessfulGameCount();
    // Successful games over games; 0 before the first game (rather than 0/0).
    static float GetWinRate();
    static bool HasWinRate();

    static std::string GetLevel();
    // An empty level deletes the key.
    static void UpdateLevel(const std::string& level);
    static bool HasLevel();

    static float GetGameHighestScore();
    static bool HasGameHighestScore();
    // True, and stores `score`, only when it beats the stored score (0 when none).
    static bool UpdateGameHighestScore(float score);

    static int GetAppLaunchCount();
    static void IncrementAppLaunchCount();
    static int GetFSShownCount();
    static void IncrementFSShownCount();
    static int GetRVShownCount();
    static void IncrementRVShownCount();
};

}  // namespace ZeltGames::Bundles::Internal
