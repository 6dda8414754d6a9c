#pragma once
// Which back-end environment the bundle's servers point at, kept in the store
// under "AnalyticsServer", "RemoteConfigServer" and "RemoteConfigVersion". The
// running game reads none of them; they exist for test builds that switch servers.
#include <string>

namespace ZeltGames::Bundles::Internal {

enum class Server { Tech = 0, Staging = 1, Dev = 2 };
enum class Api { RemoteConfig = 0, Analytics = 1 };

class EnvironmentSettingsLocalStorage {
public:
    static constexpr const char* ANALYTICS_SERVER = "AnalyticsServer";
    static constexpr const char* REMOTE_CONFIG_SERVER = "RemoteConfigServer";
    static constexpr const char* REMOTE_CONFIG_VERSION = "RemoteConfigVersion";

    // The server chosen for `api`; Tech when none is stored or the text is unknown.
    static Server GetServer(Api api);
    static void SetServer(Api api, Server server);
    static std::string GetRemoteConfigVersion();
    static void SetRemoteConfigVersion(const std::string& version);

    static const char* ServerName(Server server);
};

}  // namespace ZeltGames::Bundles::Internal
