/*
 * Answers a request for the advertising identifier in steps: the installed source first, the
 * settings' EditorIdfa if that gives nothing, then the zeroing rule of the platform being built
 * for.
 */
#include "src/analytics/IdfaHelper.h"

#include <utility>

#include "src/analytics/SDKBundle.h"

namespace ZeltGames::Bundles::Internal {

namespace {
IdfaHelper::Source& PlatformSource() {
    static IdfaHelper::Source source;
    return source;
}
}  // namespace

void IdfaHelper::SetPlatformSource(Source source) { PlatformSource() = std::move(source); }

void IdfaHelper::RequestAdvertisingId(const std::function<void(const std::string&)>& callback,
                                      bool forceZerosForLimitedAdTrackingIos,
                                      bool forceZerosForLimitedAdTrackingAndroid) {
    if (!callback) return;
    std::optional<AdvertisingId> found;
    if (PlatformSource()) found = PlatformSource()();
    // Reached both when no source is installed and when the source returned nothing. ZERO_ID
    // stands in only if the settings fail to load; a loaded EditorIdfa is passed on as it is.
    if (!found) {
        auto settings = SDKBundle::SDKSettings();
        found = AdvertisingId{settings ? settings->EditorIdfa : std::string(ZERO_ID), false};
    }
#if defined(__APPLE__)
    const bool forceZeros = forceZerosForLimitedAdTrackingIos;
    (void)forceZerosForLimitedAdTrackingAndroid;
#else
    const bool forceZeros = forceZerosForLimitedAdTrackingAndroid;
    (void)forceZerosForLimitedAdTrackingIos;
#endif
    callback(found->trackingLimited && forceZeros ? std::string(ZERO_ID) : found->id);
}

}  // namespace ZeltGames::Bundles::Internal
