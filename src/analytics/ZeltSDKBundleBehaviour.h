#pragma once
// The bundle's start-up component, placed on a root object of the first scene
// (template type "ZeltSDKBundleBehaviour", field "logLevel": 0 ERROR, 1 WARNING,
// 2 DEBUG). On creation it starts the attribution SDK, the analytics service and
// the social SDK, once per process: a second bundle object destroys itself.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "src/analytics/ZeltLog.h"

namespace ZeltGames::Bundles::Internal {

class ZeltSDKBundleBehaviour : public ink::Component {
public:
    static constexpr const char* TAG = "ZeltSDKBundle";

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    // Called with false when the application comes back from pause.
    void OnApplicationPause(bool paused) override;

    ZeltLogLevel logLevel = ZeltLogLevel::WARNING;

    // The live bundle component, if any.
    static ZeltSDKBundleBehaviour* instance() { return instance_.get(); }

private:
    static inline ink::Ref<ZeltSDKBundleBehaviour> instance_;
};

// Registers "ZeltSDKBundleBehaviour" for scene templates.
void RegisterAnalyticsComponents();

}  // namespace ZeltGames::Bundles::Internal
