#pragma once
// A text that counts up or down to a new number over `animTime` seconds,
// shown as headStr + the number. Small changes (up to skipNumLimit) and the
// first target after creation or re-enabling are shown at once.
//
// Template fields ("AnimText"), besides the Text ones: "headStr", "animTime",
// "skipNumLimit".
#include <string>

#include "engine/ui/Text.h"

class AnimText : public ink::Text {
public:
    static constexpr const char* kClassName = "AnimText";
    std::string_view typeName() const override { return kClassName; }
    void Deserialize(const nlohmann::json& fields) override;

    void SetHeadStr(std::string head) { headStr = std::move(head); }
    void SetAnimTime(float seconds) { animTime = seconds; }
    void SetTarget(int value);

    void Update() override;
    void OnDisable() override { skipAnim = true; }

    int CurValue() const { return curValue; }

private:
    void Show() { SetText(headStr + std::to_string(curValue)); }

    std::string headStr;
    float animTime = 0.5f;
    float curAnimTime = 0;
    int targetValue = 0;
    int curValue = 0;
    int lastValue = 0;
    bool skipAnim = true;
    int skipNumLimit = 3;
};
