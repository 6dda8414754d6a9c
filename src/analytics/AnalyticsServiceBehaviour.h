#pragma once
// The analytics service's scene component: marks the object that carries the
// started service and keeps it across scene loads. Events go through
// AnalyticsServiceWrapper, not through this component.
#include "engine/scene/Component.h"

namespace ZeltGames::Bundles::Internal {

class AnalyticsServiceBehaviour : public ink::Component {
public:
    void Awake() override;
};

}  // namespace ZeltGames::Bundles::Internal
