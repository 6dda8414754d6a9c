#pragma once
// Forwards the trigger events of its object to plain callbacks, so a view that
// is not a component can react to them. Found or added with AddMissingComponent,
// so a pooled object keeps one forwarder across reuses; views detach what they
// attached when they are cleared.
#include "engine/scene/Component.h"
#include "src/support/Multicast.h"

class TriggerProxy : public ink::Component {
public:
    static constexpr const char* kClassName = "TriggerProxy";
    std::string_view typeName() const override { return kClassName; }

    // Each gets the other collider.
    Multicast<ink::Collider&> triggerEnter;
    Multicast<ink::Collider&> triggerStay;
    Multicast<ink::Collider&> triggerExit;

    void OnTriggerEnter(ink::Collider& other) override { triggerEnter.Invoke(other); }
    void OnTriggerStay(ink::Collider& other) override { triggerStay.Invoke(other); }
    void OnTriggerExit(ink::Collider& other) override { triggerExit.Invoke(other); }
};
