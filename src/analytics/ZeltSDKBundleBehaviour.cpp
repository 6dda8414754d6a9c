/*
 * Starts the bundle from a scene component: Deserialize validates the log level, and Awake makes
 * its checks, claims the single instance and sets up logging before analytics, so that start-up
 * lines follow the chosen level.
 */
#include "src/analytics/ZeltSDKBundleBehaviour.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AttributionBehaviour.h"
#include "src/analytics/SDKBundle.h"

namespace ZeltGames::Bundles::Internal {

void ZeltSDKBundleBehaviour::Deserialize(const nlohmann::json& fields) {
    int level = static_cast<int>(logLevel);
    ink::fields::Read(fields, "logLevel", level);
    // Checked before the cast, so logLevel only takes one of the enum's three values from a
    // template.
    if (level < 0 || level > 2) throw ink::FieldError("logLevel must be 0 (ERROR), 1 (WARNING) or 2 (DEBUG)");
    logLevel = static_cast<ZeltLogLevel>(level);
}

void ZeltSDKBundleBehaviour::Awake() {
    // This check and the settings check come before instance_ is claimed, so a bundle that fails
    // either leaves the place free for another one.
    if (transform().parent() != nullptr) {
        ink::Log::Error("ZeltSDKBundle prefab HAS to be at the ROOT level!");
        return;
    }
    auto settings = SDKBundle::SDKSettings();
    if (!settings) {
        ink::Log::Error("Can't find ZeltSDKBundle Settings file.");
        return;
    }
    if (instance_ && instance_.get() != this) {
        ink::Destroy(gameObject());
        return;
    }
    instance_ = this;
    gameObject().SetDontDestroyOnLoad(true);

    ZeltLog::Initialize(logLevel);
    if (settings->enableAttribution && !gameObject().GetComponent<AttributionBehaviour>())
        gameObject().AddComponent<AttributionBehaviour>();
    ZeltLog::Log(TAG, "Initializing Analytics");
    AnalyticsManager::Initialize(*settings, true);
}

void ZeltSDKBundleBehaviour::OnApplicationPause(bool paused) {
    if (!paused) AnalyticsManager::OnApplicationResume();
}

void RegisterAnalyticsComponents() {
    ink::ComponentRegistry::Register<ZeltSDKBundleBehaviour>("ZeltSDKBundleBehaviour");
}

}  // namespace ZeltGames::Bundles::Internal
