/*
 * Advances a sine phase by scaled frame time and writes only alpha; the absolute value keeps it
 * within 0 to 1.
 */
#include "src/support/FlickerProxy.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void FlickerProxy::Start() { txt = gameObject().GetComponent<ink::Text>(); }

void FlickerProxy::Update() {
    ink::Text* text = txt.get();
    if (!text) return;
    timer += ink::Time::deltaTime() * SHAKE_RATE;
    text->color.a = std::fabs(std::sin(timer));
}
