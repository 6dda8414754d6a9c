#pragma once
// Wall-clock helpers. Nothing in the game initialises it.
#include <cstdint>
#include <string>

#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"

class TimeMgr : public Singleton<TimeMgr> {
public:
    static constexpr const char* kClassName = "TimeMgr";

    float curTime = 0;

    // Registers / unregisters the TimeUpdate handler (which needs one payload element).
    void Init();
    void Clear();

    // Time since 1970-01-01 00:00 UTC, rounded: seconds when `inSeconds`, else milliseconds.
    static int64_t GetTimeStamp(bool inSeconds);
    // The current local date and time in the game's date-time text form,
    // "YYYY/MM/DD HH:MM:SS".
    static std::string GetTimeDesc();

private:
    void OnTimeUpdate(MsgArgs args);
};
