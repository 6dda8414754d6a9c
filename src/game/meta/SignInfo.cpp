#include "src/game/meta/SignInfo.h"

#include <cstdint>
#include <utility>

#include "src/game/meta/SignMgr.h"

SignInfo::SignInfo(std::shared_ptr<RefSign> row) : refSign(std::move(row)) { Refresh(); }

void SignInfo::Refresh() {
    const SignMgr& mgr = SignMgr::Instance();
    // 64-bit: a stored day count at the int limit has no next day to wrap onto.
    const int64_t day = Day(), signed_ = mgr.SignDay();
    if (day <= signed_)
        signState = SignState::Signed;
    else if (day == signed_ + 1)
        signState = mgr.dayInterval >= 1 ? SignState::CanSign : SignState::SignLock;
    else
        signState = SignState::SignLock;
}
