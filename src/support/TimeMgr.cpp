/*
 * Reads the system clock as a number or as local-time text through static calls that need no Init;
 * Init and Clear only attach and detach the message handler.
 */
#include "src/support/TimeMgr.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "src/framework/Send.h"

void TimeMgr::Init() { Send::RegisterMsg(SendType::TimeUpdate, BroadcastCallBack::Of<&TimeMgr::OnTimeUpdate>(this)); }
void TimeMgr::Clear() { Send::UnregisterMsg(SendType::TimeUpdate, BroadcastCallBack::Of<&TimeMgr::OnTimeUpdate>(this)); }

void TimeMgr::OnTimeUpdate(MsgArgs args) { (void)ArgAt(args, 0); }

int64_t TimeMgr::GetTimeStamp(bool inSeconds) {
    using namespace std::chrono;
    const double ms = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    // Rounds to the nearest unit, halves away from zero: 1500 ms becomes 2 seconds, not 1.
    return static_cast<int64_t>(std::llround(inSeconds ? ms / 1000.0 : ms));
}

std::string TimeMgr::GetTimeDesc() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text takes 19 characters and a terminator for a four-digit year.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    return buf;
}
