#pragma once
// One marker of the drawn line: it stands on a spawn position the army accepted
// (`index`, 1-based as the army numbers them). Once the finger is up, the first
// enemy that steps into its trigger cuts the line back to it (ReDrawLine), once.
#include "engine/scene/GameObject.h"

namespace ink {
class Collider;
}
class TriggerProxy;

class LinePointItemView {
public:
    // Keeps the pooled marker object and listens to its trigger forwarder (found
    // or added, so a reused marker keeps one forwarder).
    LinePointItemView(ink::GameObject* go, int index);
    LinePointItemView(const LinePointItemView&) = delete;
    LinePointItemView& operator=(const LinePointItemView&) = delete;

    // Stops listening and returns the object to the pool (deactivates it).
    void Clear();

    ink::Ref<ink::GameObject> ItemGO;
    int index = 0;
    bool isUsed = false;

private:
    void OnTriggerEnter(ink::Collider& other);
    TriggerProxy* Proxy() const;
};
