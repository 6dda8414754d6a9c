#pragma once
// The bundle's public face: settings, game start/finish and custom events.
//
//   SDKBundle::OnGameStarted("3");
//   SDKBundle::GameSuccess("3");            // finished, complete, score 0
//   SDKBundle::TrackCustomEvent("shop_open");
#include <memory>
#include <optional>
#include <string>

#include "src/analytics/AnalyticsTypes.h"
#include "src/analytics/SDKBundleSettings.h"

namespace ZeltGames::Bundles::Internal {

class SDKBundle {
public:
    static constexpr const char* Version = "1.0.1";
    static constexpr const char* SETTINGS_PATH = "SDKBundle/Settings";

    // Loaded on first use and kept; nullptr while the resource is missing or bad
    // (a later call tries again).
    static std::shared_ptr<SDKBundleSettings> SDKSettings();
    // Back to a fresh process: settings and token forgotten, the managers, the
    // service wrapper and the SDK stand-ins not started (tests, and a new run in
    // the same process).
    static void ResetForTests();

    static void OnGameStarted(const std::string& level, const EventProperties& properties = {});
    static void OnGameFinished(bool levelComplete, float score, const std::string& level,
                               const EventProperties& properties = {});
    static void GameSuccess(const std::string& level);
    static void GameFailed(const std::string& level);
    static void GameFinished(bool success, const std::string& level);
    static void TrackCustomEvent(const std::string& name, const EventProperties& properties = {},
                                 const std::string& type = {}, const std::optional<ProviderList>& providers = {});

    static bool IsEnableAnalyticsService();
    static bool IsEnableAttribution();

    // The attribution SDK's application token: the settings' Android token with
    // every space removed.
    static std::string getToken();
    static std::string UpdateAttributionToken(const SDKBundleSettings& settings);

private:
    static inline std::string token;
    static inline std::shared_ptr<SDKBundleSettings> settings_;
};

}  // namespace ZeltGames::Bundles::Internal
