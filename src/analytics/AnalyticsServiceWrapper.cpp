/*
 * Holds back, sends or drops analytics events depending on two flags in one shared state. Each
 * Track call wraps its data in a PendingEvent and hands it to Submit, which queues it before
 * initialisation, sends it afterwards and discards it once disabled. Initialize settles the
 * consent question and drains the queue, so events made earlier reach the service in their
 * original order.
 */
#include "src/analytics/AnalyticsServiceWrapper.h"

#include "engine/scene/GameObject.h"
#include "src/analytics/AnalyticsServiceBehaviour.h"
#include "src/analytics/SDKBundle.h"
#include "src/analytics/ZeltLog.h"

namespace ZeltGames::Bundles::Internal {

namespace {
struct WrapperState {
    bool _isInitialized = false;
    bool _isDisabled = false;
    std::deque<std::unique_ptr<PendingEvent>> QueuedEvents;
};
// Built on first use, so the state exists even if another file's static initialiser submits an
// event.
WrapperState& State() {
    static WrapperState s;
    return s;
}

// The credentials of the platform the game was built for; a desktop build uses
// the Android ones, as the attribution token does.
ink::AnalyticsSettings ServiceKeys() {
    ink::AnalyticsSettings keys;
    auto settings = SDKBundle::SDKSettings();
    // Without settings the keys stay default-constructed, and Initialize passes them on as they
    // are.
    if (!settings) return keys;
#if defined(__APPLE__)
    keys.gameKey = settings->analyticsServiceIosGameKey;
    keys.secretKey = settings->analyticsServiceIosSecretKey;
#else
    keys.gameKey = settings->analyticsServiceAndroidGameKey;
    keys.secretKey = settings->analyticsServiceAndroidSecretKey;
#endif
    return keys;
}
}  // namespace

void ProgressEvent::Track() const {
    // Tests whether a score is present, not its value: a finished game with score 0 still sends 0,
    // while a start, which has none, takes the shorter call.
    if (score)
        ink::Analytics::ProgressionEvent(status, progress, {}, {}, *score);
    else
        ink::Analytics::ProgressionEvent(status, progress);
}

std::string ProgressEvent::Describe() const {
    std::string d = std::string("progress event ") + ink::ProgressionStatusName(status) + " \"" + progress + "\"";
    if (score) d += " score " + std::to_string(*score);
    return d;
}

void DesignEvent::Track() const {
    if (eventValue)
        ink::Analytics::DesignEvent(eventName, *eventValue);
    else
        ink::Analytics::DesignEvent(eventName);
}

std::string DesignEvent::Describe() const {
    std::string d = "design event \"" + eventName + "\"";
    // std::to_string prints a float with six decimals, so 1.5 is logged as 1.500000.
    if (eventValue) d += " value " + std::to_string(*eventValue);
    return d;
}

bool AnalyticsServiceWrapper::Initialize(bool consent) {
    WrapperState& s = State();
    // Once per process: a later call (a second session in one process) keeps the outcome.
    if (s._isInitialized || s._isDisabled) return s._isInitialized;
    if (!consent) {
        Disable();
        return false;
    }
    // The object survives scene loads, so one from before a Reset may still be there; looking
    // first avoids a second.
    if (!ink::GameObject::Find(SERVICE_OBJECT)) {
        auto* go = ink::GameObject::Create(SERVICE_OBJECT);
        go->AddComponent<AnalyticsServiceBehaviour>();
    }
    ink::Analytics::Initialize(ServiceKeys());
    ZeltLog::Log(TAG, "Sending " + std::to_string(s.QueuedEvents.size()) + " queued events");
    while (!s.QueuedEvents.empty()) {
        // Taken off the queue before it is sent, so the deque is not being read while Track runs.
        // The flag below is still false during the loop: an event submitted from inside Track
        // joins the back of the queue and is sent by this same loop.
        std::unique_ptr<PendingEvent> e = std::move(s.QueuedEvents.front());
        s.QueuedEvents.pop_front();
        e->Track();
    }
    s._isInitialized = true;
    return s._isInitialized;
}

void AnalyticsServiceWrapper::Disable() {
    WrapperState& s = State();
    s._isDisabled = true;
    s.QueuedEvents.clear();
    ZeltLog::LogW(TAG, "Analytics service disabled: no user consent");
}

void AnalyticsServiceWrapper::Submit(std::unique_ptr<PendingEvent> event) {
    WrapperState& s = State();
    // Checked before the initialised flag, so Disable also stops events after the service has
    // started.
    if (s._isDisabled) return;
    if (!s._isInitialized) {
        ZeltLog::Log(TAG, "Queued " + event->Describe());
        s.QueuedEvents.push_back(std::move(event));
        return;
    }
    ZeltLog::Log(TAG, "Sending " + event->Describe());
    event->Track();
}

void AnalyticsServiceWrapper::TrackProgressEvent(ink::ProgressionStatus status, const std::string& progress,
                                                 std::optional<int> score) {
    Submit(std::make_unique<ProgressEvent>(status, progress, score));
}

void AnalyticsServiceWrapper::TrackDesignEvent(const std::string& name, std::optional<float> value) {
    Submit(std::make_unique<DesignEvent>(name, value));
}

bool AnalyticsServiceWrapper::IsInitialized() { return State()._isInitialized; }
bool AnalyticsServiceWrapper::IsDisabled() { return State()._isDisabled; }

void AnalyticsServiceWrapper::Reset() {
    WrapperState& s = State();
    s._isInitialized = false;
    s._isDisabled = false;
    s.QueuedEvents.clear();
}
size_t AnalyticsServiceWrapper::QueuedCount() { return State().QueuedEvents.size(); }

}  // namespace ZeltGames::Bundles::Internal
