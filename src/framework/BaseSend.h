#pragma once
// The handler table of a message bus over identifier type T; K is the concrete
// bus (its singleton).
//
// Delivery contract: handlers run in registration order; a post walks a
// snapshot taken when it starts, so a handler registered during delivery is not
// called by that post and one unregistered during it still is, as long as its
// receiver lives: a receiver that dies during the post (a manager dropping a
// view from its list) is skipped (see BroadcastCallBack for how it is known).
// A receiver that dies still registered leaves the table. A handler may post
// again; the inner post is delivered in full, over its own snapshot, before the
// outer one goes on.
//
// Failures: an exception thrown by a handler ends the run (engine/core/Failure.h):
// it is logged once with the message and the receiver's type and reaches the
// sender as ink::RunAborted.
//
// Snapshots live in storage kept per nesting depth and reused, so once the
// deepest nesting and the longest list have been seen a post allocates nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/framework/BroadcastCallBack.h"
#include "src/framework/EnumInfo.h"
#include "src/framework/MsgReceiver.h"
#include "src/framework/Singleton.h"

template <class T, class K>
class BaseSend : public Singleton<K>, public MsgReceiverBus {
public:
    void BaseRegisterMsg(T type, BroadcastCallBack callback) {
        if (!callback) return;
        std::vector<BroadcastCallBack>& list = broadcastTable[type];  // made on first use, never removed
        for (const auto& cb : list)
            if (cb == callback) return;
        list.push_back(callback);
        if (const MsgReceiver* r = callback.tracked()) ++const_cast<MsgReceiver*>(r)->registered_;
    }

    void BaseUnregisterMsg(T type, BroadcastCallBack callback) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        for (auto cb = list.begin(); cb != list.end(); ++cb) {
            if (*cb == callback) {
                if (const MsgReceiver* r = cb->tracked()) --const_cast<MsgReceiver*>(r)->registered_;
                list.erase(cb);
                return;
            }
        }
    }

    void BaseSendMsg(T type, MsgArgs args) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end() || it->second.empty()) return;
        if (depth_ == snapshots_.size()) snapshots_.push_back(std::make_unique<std::vector<BroadcastCallBack>>());
        std::vector<BroadcastCallBack>& snapshot = *snapshots_[depth_];
        snapshot.assign(it->second.begin(), it->second.end());
        ++depth_;
        struct DepthGuard {
            size_t& depth;
            ~DepthGuard() { --depth; }
        } guard{depth_};
        // By index: a receiver dying during the post clears its entries in place.
        for (size_t i = 0; i < snapshot.size(); ++i) {
            const BroadcastCallBack& cb = snapshot[i];
            if (!cb || !cb.receiverAlive()) continue;
            try {
                cb(args);
            } catch (...) {
                AbortHandler(MessageName(type), cb.receiverType());
            }
        }
    }

    // The handlers registered for `type`, in order (for tests and diagnostics).
    const std::vector<BroadcastCallBack>* HandlersOf(T type) const {
        auto it = broadcastTable.find(type);
        return it == broadcastTable.end() ? nullptr : &it->second;
    }

    // Gives back the room of handler lists and snapshots that more receivers
    // than now grew (a level's army); the snapshots of posts under way stay.
    void BaseReleaseIdleMemory() {
        for (auto& [type, list] : broadcastTable) list.shrink_to_fit();
        snapshots_.resize(depth_);
        snapshots_.shrink_to_fit();
    }

    // Drops every handler (test fixtures; never called while a post runs).
    void BaseClearAll() {
        for (auto& [type, list] : broadcastTable)
            for (const auto& cb : list)
                if (const MsgReceiver* r = cb.tracked()) --const_cast<MsgReceiver*>(r)->registered_;
        broadcastTable.clear();
    }

    void ForgetReceiver(const MsgReceiver* receiver) override {
        for (size_t d = 0; d < depth_; ++d)
            for (BroadcastCallBack& cb : *snapshots_[d])
                if (cb.tracked() == receiver) cb = BroadcastCallBack{};
        if (receiver->registered_ == 0) return;
        for (auto& [type, list] : broadcastTable)
            std::erase_if(list, [&](const BroadcastCallBack& cb) { return cb.tracked() == receiver; });
        const_cast<MsgReceiver*>(receiver)->registered_ = 0;
    }

protected:
    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

private:
    static std::string MessageName(T type) {
        if constexpr (NamedEnum<T>) {
            if (const char* n = EnumName(type)) return n;
        }
        return std::to_string(static_cast<long long>(type));
    }

    // One snapshot vector per nesting depth; unique_ptr so a nested post that adds
    // a depth does not move the vector an outer post is walking.
    std::vector<std::unique_ptr<std::vector<BroadcastCallBack>>> snapshots_;
    size_t depth_ = 0;
};
