#pragma once
// Fans the game's start, finish, launch and custom events out to the providers
// registered on its event lists, and keeps the play counters.
#include <optional>
#include <string>

#include "src/analytics/AnalyticsTypes.h"
#include "src/support/Multicast.h"

namespace ZeltGames::Bundles::Internal {

class SDKBundleSettings;
class AnalyticsServiceProvider;

class AnalyticsManager {
public:
    static constexpr const char* TAG = "ZeltGamesAnalytics";
    static constexpr const char* NO_GAME_LEVEL = "game";

    static inline bool HasGameStarted = false;

    static inline Multicast<int, bool> OnGamePlayed;  // game count, new high score
    static inline Multicast<std::string, EventProperties> OnGameStartedEvent;
    static inline Multicast<bool, float, std::string, EventProperties> OnGameFinishedEvent;
    static inline Multicast<std::string, float> OnTrackCustomValueEvent;
    static inline Multicast<> OnApplicationFirstLaunchEvent;
    static inline Multicast<> OnApplicationLaunchEvent;
    static inline Multicast<> OnApplicationResumeEvent;
    static inline Multicast<std::string, EventProperties, std::string, ProviderList> OnTrackCustomEvent;

    static const ProviderList& DefaultAnalyticsProvider();

    // Starts the analytics service (when the settings enable it) and the social
    // SDK. Runs once per process; later calls change nothing.
    static void Initialize(const SDKBundleSettings& settings, bool consent);
    static AnalyticsServiceProvider* serviceProvider();

    static void TrackGameStarted(const std::string& level, const EventProperties& properties = {});
    static void TrackGameFinished(bool levelComplete, float score, const std::string& level,
                                  const EventProperties& properties = {});
    // An absent or empty provider list means DefaultAnalyticsProvider.
    static void TrackCustomEvent(const std::string& name, const EventProperties& properties = {},
                                 const std::string& type = {}, const std::optional<ProviderList>& providers = {});
    static void TrackApplicationLaunch();
    static bool IsFirstAppLaunch();
    static void OnApplicationResume();
    // Back to before the first Initialize: no provider, no subscribers (a new run
    // in the same process, see SDKBundle::ResetForTests).
    static void Reset();
};

}  // namespace ZeltGames::Bundles::Internal
