#pragma once
// The attribution SDK's scene component: starts the SDK when it is created,
// with the application token it asks the bundle for.
#include "engine/scene/Component.h"

namespace ZeltGames::Bundles::Internal {

class AttributionBehaviour : public ink::Component {
public:
    static constexpr const char* TAG = "Attribution";
    void Awake() override;
};

}  // namespace ZeltGames::Bundles::Internal
