/*
 * SetTarget either shows a number at once or starts a count that Update advances each frame;
 * curAnimTime at or above animTime means no count is running.
 */
#include "src/support/AnimText.h"

#include <cstdlib>

#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "src/support/ToolMgr.h"

void AnimText::Deserialize(const nlohmann::json& j) {
    Text::Deserialize(j);
    ink::fields::Read(j, "headStr", headStr);
    ink::fields::Read(j, "animTime", animTime);
    ink::fields::Read(j, "skipNumLimit", skipNumLimit);
}

void AnimText::SetTarget(int value) {
    // Widened before subtracting, so two distant int values cannot overflow.
    if (std::abs(static_cast<long long>(curValue) - value) <= skipNumLimit) skipAnim = true;
    if (skipAnim) {
        curAnimTime = animTime;
        skipAnim = false;
        targetValue = curValue = lastValue = value;
        Show();
    } else {
        curAnimTime = 0;
        targetValue = value;
        // Starts from the number on screen, so a target changed mid-count causes no jump.
        lastValue = curValue;
    }
}

void AnimText::Update() {
    if (curAnimTime >= animTime) return;
    curAnimTime += ink::Time::deltaTime();
    curValue = animTime > 0 ? ToolMgr::Lerp(lastValue, targetValue, curAnimTime / animTime) : targetValue;
    // The last step usually overshoots animTime; this lands on the exact target.
    if (curAnimTime >= animTime) curValue = targetValue;
    Show();
}
