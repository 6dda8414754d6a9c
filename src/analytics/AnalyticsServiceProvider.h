#pragma once
// Turns the manager's game and custom events into analytics service events.
// Registers its handlers on construction; drops them again when the service
// cannot be used (no consent).
#include <string>

#include "src/analytics/AnalyticsTypes.h"

namespace ZeltGames::Bundles::Internal {

class AnalyticsServiceProvider {
public:
    AnalyticsServiceProvider();
    ~AnalyticsServiceProvider();
    AnalyticsServiceProvider(const AnalyticsServiceProvider&) = delete;
    AnalyticsServiceProvider& operator=(const AnalyticsServiceProvider&) = delete;

    void Initialize(bool consent);
    bool registered() const { return registered_; }

    void OnGameStarted(std::string level, EventProperties properties);
    void OnGameFinished(bool levelComplete, float score, std::string level, EventProperties properties);
    void OnTrackCustomEvent(std::string eventName, EventProperties properties, std::string type,
                            ProviderList providers);

private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace ZeltGames::Bundles::Internal
