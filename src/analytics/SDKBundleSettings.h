#pragma once
// The bundle's settings, read from the JSON text resource "SDKBundle/Settings"
// that ships with the game. The keys and tokens are credentials: nothing in the
// bundle logs or traces them.
#include <memory>
#include <string>

namespace ZeltGames::Bundles::Internal {

class SDKBundleSettings {
public:
    std::string Title = "Zelt SDKBundle version 1.0.1";
    bool enableAnalyticsService = false;
    std::string analyticsServiceAndroidGameKey;
    std::string analyticsServiceAndroidSecretKey;
    std::string analyticsServiceIosGameKey;
    std::string analyticsServiceIosSecretKey;
    std::string socialAppId;
    bool enableAttribution = false;
    std::string attributionIOSToken;
    std::string attributionAndroidToken;
    std::string EditorIdfa;

    // The settings at resource `path`, or nullptr with an error naming the
    // resource and the problem (not JSON, a field of the wrong type). A missing
    // resource returns nullptr silently: the caller reports it.
    static std::shared_ptr<SDKBundleSettings> Load(const std::string& path);
};

}  // namespace ZeltGames::Bundles::Internal
