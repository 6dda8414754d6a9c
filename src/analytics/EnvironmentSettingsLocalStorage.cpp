/*
 * Remembers which server each API uses, and the remote config version, in the persistent store.
 * Servers are saved by name, and ServerName supplies the text for both writing and matching, so
 * changing a name there makes values already saved read as Tech.
 */
#include "src/analytics/EnvironmentSettingsLocalStorage.h"

#include "engine/store/Store.h"

namespace ZeltGames::Bundles::Internal {

namespace {
const char* KeyOf(Api api) {
    return api == Api::Analytics ? EnvironmentSettingsLocalStorage::ANALYTICS_SERVER
                                 : EnvironmentSettingsLocalStorage::REMOTE_CONFIG_SERVER;
}
}  // namespace

const char* EnvironmentSettingsLocalStorage::ServerName(Server server) {
    switch (server) {
        case Server::Tech: return "Tech";
        case Server::Staging: return "Staging";
        case Server::Dev: return "Dev";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Tech";
}

Server EnvironmentSettingsLocalStorage::GetServer(Api api) {
    std::string name = ink::Store::GetString(KeyOf(api), "");
    // The match is exact: a missing entry or "staging" in lower case falls through to Tech.
    for (Server s : {Server::Tech, Server::Staging, Server::Dev})
        if (name == ServerName(s)) return s;
    return Server::Tech;
}

void EnvironmentSettingsLocalStorage::SetServer(Api api, Server server) {
    ink::Store::SetString(KeyOf(api), ServerName(server));
}

std::string EnvironmentSettingsLocalStorage::GetRemoteConfigVersion() {
    return ink::Store::GetString(REMOTE_CONFIG_VERSION, "");
}

void EnvironmentSettingsLocalStorage::SetRemoteConfigVersion(const std::string& version) {
    ink::Store::SetString(REMOTE_CONFIG_VERSION, version);
}

}  // namespace ZeltGames::Bundles::Internal
