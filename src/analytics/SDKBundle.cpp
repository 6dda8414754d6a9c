/*
 * Forwards game events to AnalyticsManager and keeps the one shared settings object that the
 * enable checks and the token getter read. The settings load on the first call that needs them,
 * and these readers treat a failed load as disabled or empty.
 */
#include "src/analytics/SDKBundle.h"

#include <algorithm>

#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Social.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsServiceWrapper.h"
#include "src/analytics/ZeltLog.h"

namespace ZeltGames::Bundles::Internal {

std::shared_ptr<SDKBundleSettings> SDKBundle::SDKSettings() {
    // A failed load leaves settings_ null, so the next call tries again. Once a load succeeds,
    // changes to the resource go unseen until ResetForTests.
    if (!settings_) settings_ = SDKBundleSettings::Load(SETTINGS_PATH);
    return settings_;
}

void SDKBundle::ResetForTests() {
    settings_.reset();
    token.clear();
    AnalyticsManager::Reset();
    AnalyticsServiceWrapper::Reset();
    ink::Analytics::Shutdown();
    ink::Attribution::Shutdown();
    ink::Social::Shutdown();
    ZeltLog::SetInEditor(false);
    // Initialize also turns output back on, so a DisableLogs from the previous run does not
    // outlive the reset.
    ZeltLog::Initialize(ZeltLogLevel::ERROR);
}

void SDKBundle::OnGameStarted(const std::string& level, const EventProperties& properties) {
    AnalyticsManager::TrackGameStarted(level, properties);
}

void SDKBundle::OnGameFinished(bool levelComplete, float score, const std::string& level,
                               const EventProperties& properties) {
    AnalyticsManager::TrackGameFinished(levelComplete, score, level, properties);
}

void SDKBundle::GameSuccess(const std::string& level) { OnGameFinished(true, 0, level); }
void SDKBundle::GameFailed(const std::string& level) { OnGameFinished(false, 0, level); }
void SDKBundle::GameFinished(bool success, const std::string& level) { OnGameFinished(success, 0, level); }

void SDKBundle::TrackCustomEvent(const std::string& name, const EventProperties& properties, const std::string& type,
                                 const std::optional<ProviderList>& providers) {
    AnalyticsManager::TrackCustomEvent(name, properties, type, providers);
}

bool SDKBundle::IsEnableAnalyticsService() {
    auto s = SDKSettings();
    return s && s->enableAnalyticsService;
}

bool SDKBundle::IsEnableAttribution() {
    auto s = SDKSettings();
    return s && s->enableAttribution;
}

std::string SDKBundle::getToken() {
    auto s = SDKSettings();
    if (!s) return {};
    // Works on a copy, so the shared settings keep their spaces. The remove call shifts the kept
    // characters forward and erase cuts the leftover tail: "ab 1 c" becomes "ab1c".
    std::string t = s->attributionAndroidToken;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
}

std::string SDKBundle::UpdateAttributionToken(const SDKBundleSettings& settings) {
    token = settings.attributionAndroidToken;
    return token;
}

}  // namespace ZeltGames::Bundles::Internal
