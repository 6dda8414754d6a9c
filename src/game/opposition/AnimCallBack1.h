#pragma once
// Sits on the boss model next to its animator and receives the smash clip's
// events: OnSmashFloor at the impact posts SmashFloor; OnSmashFloorOver at the
// end lowers the animator's "SmashFloor" flag, so the next smash can start.
#include "engine/scene/Component.h"

class AnimCallBack1 : public ink::Component {
public:
    static constexpr const char* kClassName = "AnimCallBack1";
    std::string_view typeName() const override { return kClassName; }

    void OnSmashFloor();
    void OnSmashFloorOver();
};

// Registers the opposition's component types for templates and their
// animation events ("AnimCallBack1", "AnimCallBack").
void RegisterOppositionComponents();
