/*
 * Forwards the manager's start, finish and custom events to AnalyticsServiceWrapper. The
 * constructor subscribes before Initialize learns about consent, and a refusal unsubscribes at
 * once. Of the event data, only the level, score, outcome and event name travel on; the properties
 * are dropped here.
 */
#include "src/analytics/AnalyticsServiceProvider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsServiceWrapper.h"

namespace ZeltGames::Bundles::Internal {

namespace {
// The score truncated toward zero; NaN reads as 0 and out-of-range values clamp,
// where a plain cast would be undefined.
int TruncateScore(float score) {
    if (std::isnan(score)) return 0;
    // As a float, the int maximum rounds up to 2147483648, which no longer fits an int, so
    // equality must clamp too. Inside the limits, 12.9 becomes 12 and -3.7 becomes -3.
    if (score >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (score <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(score);
}
}  // namespace

AnalyticsServiceProvider::AnalyticsServiceProvider() {
    AnalyticsManager::OnGameStartedEvent.Add<&AnalyticsServiceProvider::OnGameStarted>(this);
    AnalyticsManager::OnGameFinishedEvent.Add<&AnalyticsServiceProvider::OnGameFinished>(this);
    AnalyticsManager::OnTrackCustomEvent.Add<&AnalyticsServiceProvider::OnTrackCustomEvent>(this);
    registered_ = true;
}

AnalyticsServiceProvider::~AnalyticsServiceProvider() { Unregister(); }

void AnalyticsServiceProvider::Unregister() {
    // Lets the destructor run after Initialize has already dropped the handlers, without removing
    // them twice.
    if (!registered_) return;
    AnalyticsManager::OnGameStartedEvent.Remove<&AnalyticsServiceProvider::OnGameStarted>(this);
    AnalyticsManager::OnGameFinishedEvent.Remove<&AnalyticsServiceProvider::OnGameFinished>(this);
    AnalyticsManager::OnTrackCustomEvent.Remove<&AnalyticsServiceProvider::OnTrackCustomEvent>(this);
    registered_ = false;
}

void AnalyticsServiceProvider::Initialize(bool consent) {
    // The wrapper also returns false for a refusal made earlier in the process, so a new provider
    // then unsubscribes even if consent is true.
    if (!AnalyticsServiceWrapper::Initialize(consent)) Unregister();
}

void AnalyticsServiceProvider::OnGameStarted(std::string level, EventProperties) {
    AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus::Start, level);
}

void AnalyticsServiceProvider::OnGameFinished(bool levelComplete, float score, std::string level, EventProperties) {
    AnalyticsServiceWrapper::TrackProgressEvent(
        levelComplete ? ink::ProgressionStatus::Complete : ink::ProgressionStatus::Fail, level, TruncateScore(score));
}

void AnalyticsServiceProvider::OnTrackCustomEvent(std::string eventName, EventProperties, std::string,
                                                  ProviderList providers) {
    // A custom event reaches every subscriber whatever its target, so each provider must pick out
    // its own; a list with only ZeltAnalytics stops here.
    if (std::find(providers.begin(), providers.end(), AnalyticsProvider::AnalyticsService) == providers.end())
        return;
    AnalyticsServiceWrapper::TrackDesignEvent(eventName);
}

}  // namespace ZeltGames::Bundles::Internal
