/*
 * Moves the shared clock on; a negative frame duration counts as zero, so neither time runs
 * backwards.
 */
#include "engine/time/Time.h"

namespace ink {

Time::State Time::s_;

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    s_.unscaledDeltaTime = unscaledDt;
    s_.deltaTime = unscaledDt * s_.timeScale;
    s_.unscaledTime += unscaledDt;
    s_.time += s_.deltaTime;
    ++s_.frameSerial;
}

void Time::Reset() { s_ = State{}; }

}  // namespace ink
