#pragma once
// The device's advertising identifier, for the attribution SDK.
//
// A platform layer that can read the identifier installs a source; without one
// (desktop builds) the identifier is the settings' EditorIdfa, tracking not
// limited, as when running inside the editor.
#include <functional>
#include <optional>
#include <string>

namespace ZeltGames::Bundles::Internal {

class IdfaHelper {
public:
    static constexpr const char* ZERO_ID = "00000000-0000-0000-0000-000000000000";

    struct AdvertisingId {
        std::string id;
        bool trackingLimited = false;
    };
    // Returns nothing when the platform cannot tell.
    using Source = std::function<std::optional<AdvertisingId>()>;
    static void SetPlatformSource(Source source);

    // Calls `callback` before returning, with the identifier, or with ZERO_ID when
    // tracking is limited and the flag for this build's platform forces zeros.
    static void RequestAdvertisingId(const std::function<void(const std::string&)>& callback,
                                     bool forceZerosForLimitedAdTrackingIos,
                                     bool forceZerosForLimitedAdTrackingAndroid);
};

}  // namespace ZeltGames::Bundles::Internal
