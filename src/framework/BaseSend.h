#pragma once
// The handler table of a message bus over identifier type T; K is the concrete
// bus (its singleton).
//
// Delivery contract: handlers run in registration order; a post walks a
// snapshot taken when it starts, so a handler registered during delivery is not
// called by that post and one unregistered during it still is. A handler may
// post again; the inner post is delivered in full, over its own snapshot, before
// the outer one goes on. Nothing is caught: a handler's exception ends the
// delivery and reaches the sender.
//
// Snapshots live in storage kept per nesting depth and reused, so once the
// deepest nesting and the longest list have been seen a post allocates nothing.
#include <map>
#include <memory>
#include <vector>

#include "src/framework/BroadcastCallBack.h"
#include "src/framework/Singleton.h"

template <class T, class K>
class BaseSend : public Singleton<K> {
public:
    void BaseRegisterMsg(T type, BroadcastCallBack callback) {
        std::vector<BroadcastCallBack>& list = broadcastTable[type];  // made on first use, never removed
        for (const auto& cb : list)
            if (cb == callback) return;
        list.push_back(callback);
    }

    void BaseUnregisterMsg(T type, BroadcastCallBack callback) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        for (auto cb = list.begin(); cb != list.end(); ++cb) {
            if (*cb == callback) {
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
        for (const BroadcastCallBack& cb : snapshot) cb(args);
    }

    // The handlers registered for `type`, in order (for tests and diagnostics).
    const std::vector<BroadcastCallBack>* HandlersOf(T type) const {
        auto it = broadcastTable.find(type);
        return it == broadcastTable.end() ? nullptr : &it->second;
    }

protected:
    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

private:
    // One snapshot vector per nesting depth; unique_ptr so a nested post that adds
    // a depth does not move the vector an outer post is walking.
    std::vector<std::unique_ptr<std::vector<BroadcastCallBack>>> snapshots_;
    size_t depth_ = 0;
};
