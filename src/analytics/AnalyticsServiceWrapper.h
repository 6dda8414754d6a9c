#pragma once
// The bundle's front of the analytics service. Until Initialize runs with the
// player's consent, events wait in a first-in first-out queue; Initialize with
// consent starts the service and sends them oldest first; Initialize without
// consent drops them and every later event. The state, once left "not
// initialised", never changes again in this process.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/Analytics.h"

namespace ZeltGames::Bundles::Internal {

// One event on its way to the service; sends itself.
class PendingEvent {
public:
    virtual ~PendingEvent() = default;
    virtual void Track() const = 0;
    // A one-line description for the bundle's log (no credentials in it).
    virtual std::string Describe() const = 0;
};

class ProgressEvent : public PendingEvent {
public:
    ProgressEvent(ink::ProgressionStatus status, std::string progress, std::optional<int> score)
        : status(status), progress(std::move(progress)), score(score) {}
    void Track() const override;
    std::string Describe() const override;

    ink::ProgressionStatus status;
    std::string progress;
    std::optional<int> score;
};

class DesignEvent : public PendingEvent {
public:
    DesignEvent(std::string eventName, std::optional<float> eventValue)
        : eventName(std::move(eventName)), eventValue(eventValue) {}
    void Track() const override;
    std::string Describe() const override;

    std::string eventName;
    std::optional<float> eventValue;
};

class AnalyticsServiceWrapper {
public:
    static constexpr const char* TAG = "AnalyticsService";
    // The scene object that carries the service's component.
    static constexpr const char* SERVICE_OBJECT = "AnalyticsService";

    // Returns whether the service is initialised (sending).
    static bool Initialize(bool consent);
    static void Disable();

    static void TrackProgressEvent(ink::ProgressionStatus status, const std::string& progress,
                                   std::optional<int> score = std::nullopt);
    static void TrackDesignEvent(const std::string& name, std::optional<float> value = std::nullopt);

    static bool IsInitialized();
    static bool IsDisabled();
    static size_t QueuedCount();
    // Not initialised, not disabled, nothing queued.
    static void Reset();

private:
    static void Submit(std::unique_ptr<PendingEvent> event);
};

}  // namespace ZeltGames::Bundles::Internal
