#include "src/game/economy/CurrencyMgr.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "src/framework/Send.h"

namespace {
// Gold and its changes are 32-bit; a sum or difference past the range is held at
// its end rather than wrapping (senders add 1 at a time, so this is only a guard).
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void CurrencyMgr::InitMsg() {
    Send::RegisterMsg(SendType::AddGold, BroadcastCallBack::Of<&CurrencyMgr::OnAddGold>(this));
}

void CurrencyMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::AddGold, BroadcastCallBack::Of<&CurrencyMgr::OnAddGold>(this));
}

void CurrencyMgr::SetGold(int value) {
    const int old = m_gold;
    m_gold = value;
    Send::SendMsg(SendType::GoldChange,
                  {MsgArg{Saturate(int64_t{value} - old)}, MsgArg{static_cast<int32_t>(value)}});
}

void CurrencyMgr::OnAddGold(MsgArgs args) { SetGold(Saturate(int64_t{m_gold} + ArgInt(args, 0))); }
