/*
 * Marks its own game object as persistent on Awake, before any scene change.
 */
#include "src/analytics/AnalyticsServiceBehaviour.h"

#include "engine/scene/GameObject.h"

namespace ZeltGames::Bundles::Internal {

void AnalyticsServiceBehaviour::Awake() { gameObject().SetDontDestroyOnLoad(true); }

}  // namespace ZeltGames::Bundles::Internal
