/*
 * Turns calls about launches, games and custom events into stored counters and event-list calls.
 * The launch and game methods write to AnalyticsStorageHelper before they invoke the lists, so
 * subscribers read values that already include the current event. Initialize creates the provider,
 * which subscribes itself; Reset undoes that and lets Initialize run again.
 */
#include "src/analytics/AnalyticsManager.h"

#include <memory>

#include "engine/services/Social.h"
#include "src/analytics/AnalyticsServiceProvider.h"
#include "src/analytics/AnalyticsStorageHelper.h"
#include "src/analytics/SDKBundleSettings.h"
#include "src/analytics/ZeltLog.h"

namespace ZeltGames::Bundles::Internal {

namespace {
// Made by the first Initialize and kept for the whole run.
std::unique_ptr<AnalyticsServiceProvider> provider_;
bool initialized_ = false;
}  // namespace

const ProviderList& AnalyticsManager::DefaultAnalyticsProvider() {
    static const ProviderList list{AnalyticsProvider::AnalyticsService};
    return list;
}

// Null until Initialize has run with the service enabled, and again after Reset. The manager keeps
// ownership, so a pointer held across Reset dangles.
AnalyticsServiceProvider* AnalyticsManager::serviceProvider() { return provider_.get(); }

void AnalyticsManager::Initialize(const SDKBundleSettings& settings, bool consent) {
    if (initialized_) return;
    initialized_ = true;
    if (settings.enableAnalyticsService) {
        provider_ = std::make_unique<AnalyticsServiceProvider>();
        provider_->Initialize(consent);
    }
    // Default arguments: the social SDK finds its own application id.
    ink::Social::Initialize();
    ZeltLog::Log("ZeltSDKBundle", "Initializing social SDK");
}

void AnalyticsManager::TrackGameStarted(const std::string& level, const EventProperties& properties) {
    HasGameStarted = true;
    AnalyticsStorageHelper::IncrementGameCount();
    OnGameStartedEvent.Invoke(level.empty() ? NO_GAME_LEVEL : level, properties);
}

void AnalyticsManager::TrackGameFinished(bool levelComplete, float score, const std::string& level,
                                         const EventProperties& properties) {
    HasGameStarted = false;
    AnalyticsStorageHelper::UpdateLevel(level);
    if (levelComplete) AnalyticsStorageHelper::IncrementSuccessfulGameCount();
    bool newHighScore = AnalyticsStorageHelper::UpdateGameHighestScore(score);
    // TrackGameStarted has already counted this game: if the third one ends with 50 against a best
    // of 40, this passes 3 and true.
    OnGamePlayed.Invoke(AnalyticsStorageHelper::GetGameCount(), newHighScore);
    OnGameFinishedEvent.Invoke(levelComplete, score, level, properties);
}

void AnalyticsManager::TrackCustomEvent(const std::string& name, const EventProperties& properties,
                                        const std::string& type, const std::optional<ProviderList>& providers) {
    const ProviderList& to = providers && !providers->empty() ? *providers : DefaultAnalyticsProvider();
    OnTrackCustomEvent.Invoke(name, properties, type, to);
}

void AnalyticsManager::TrackApplicationLaunch() {
    AnalyticsStorageHelper::IncrementAppLaunchCount();
    // Tested after the increment, so a fresh store gives 1 here and the first-launch event
    // precedes the ordinary one.
    if (AnalyticsStorageHelper::GetAppLaunchCount() == 1) OnApplicationFirstLaunchEvent.Invoke();
    OnApplicationLaunchEvent.Invoke();
}

// Meaningful only once TrackApplicationLaunch has counted this run: on a fresh store the count is
// still 0, and 0 - 1 gives false.
bool AnalyticsManager::IsFirstAppLaunch() { return AnalyticsStorageHelper::GetAppLaunchCount() - 1 == 0; }

void AnalyticsManager::OnApplicationResume() { OnApplicationResumeEvent.Invoke(); }

// AnalyticsServiceWrapper has its own state, which this leaves alone: unless its Reset runs too,
// the next Initialize gets an earlier consent outcome back.
void AnalyticsManager::Reset() {
    OnGamePlayed.Clear();
    OnGameStartedEvent.Clear();
    OnGameFinishedEvent.Clear();
    OnTrackCustomValueEvent.Clear();
    OnApplicationFirstLaunchEvent.Clear();
    OnApplicationLaunchEvent.Clear();
    OnApplicationResumeEvent.Clear();
    OnTrackCustomEvent.Clear();
    provider_.reset();
    initialized_ = false;
    HasGameStarted = false;
}

}  // namespace ZeltGames::Bundles::Internal
