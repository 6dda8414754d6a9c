#pragma once
// Types shared by the bundle's facade, manager and providers.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZeltGames::Bundles::Internal {

// Where a custom event goes.
enum class AnalyticsProvider { ZeltAnalytics = 0, AnalyticsService = 1 };

// Free-form event properties: any JSON value per name.
using EventProperties = std::map<std::string, nlohmann::json>;
using ProviderList = std::vector<AnalyticsProvider>;

}  // namespace ZeltGames::Bundles::Internal
