#pragma once
// The player's analytics identifier: a random version-4 UUID made on the first
// request and kept in the store under "ZELT_ANALYTICS_USER_IDENTIFIER".
#include <string>

namespace ZeltGames::Bundles::Internal {

class AnalyticsUserIdHelper {
public:
    static constexpr const char* USER_IDENTIFIER = "ZELT_ANALYTICS_USER_IDENTIFIER";
    static std::string GetUserId();
    // A fresh "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" from the system's entropy
    // (not the game's seeded generator, which replays the same sequence).
    static std::string NewGuid();
};

}  // namespace ZeltGames::Bundles::Internal
