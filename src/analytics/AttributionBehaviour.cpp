#include "src/analytics/AttributionBehaviour.h"

#include "engine/services/Attribution.h"
#include "src/analytics/SDKBundle.h"
#include "src/analytics/ZeltLog.h"

namespace ZeltGames::Bundles::Internal {

void AttributionBehaviour::Awake() {
    // The token is a credential: the line says only that the SDK starts.
    ZeltLog::Log(TAG, "Starting attribution SDK");
    ink::Attribution::Start(SDKBundle::getToken());
}

}  // namespace ZeltGames::Bundles::Internal
