#pragma once
// The game's message bus. Managers and views post SendType identifiers with a
// payload; every registered handler runs at once, in registration order (see
// BaseSend for the delivery contract).
//
//   Send::RegisterMsg(SendType::CreateSoldier, BroadcastCallBack::Of<&SoldierMgr::OnCreateSoldier>(this));
//   Send::SendMsg(SendType::CreateSoldier);
//   Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{point}, MsgArg{count}});
#include <functional>
#include <initializer_list>

#include "src/framework/BaseSend.h"
#include "src/framework/SendType.h"

class Send : public BaseSend<SendType, Send> {
public:
    static void RegisterMsg(SendType type, BroadcastCallBack callback) {
        Instance().BaseRegisterMsg(type, callback);
    }
    static void UnregisterMsg(SendType type, BroadcastCallBack callback) {
        Instance().BaseUnregisterMsg(type, callback);
    }
    static void SendMsg(SendType type, MsgArgs args);
    // Drops every handler: test fixtures start and end on an empty bus.
    static void ClearAllHandlers() { Instance().BaseClearAll(); }
    // The room a level's crowd of receivers grew goes back to the allocator.
    static void ReleaseIdleMemory() { Instance().BaseReleaseIdleMemory(); }
    static void SendMsg(SendType type) { SendMsg(type, MsgArgs{}); }
    // The braced payload lives on the caller's stack for the whole post.
    static void SendMsg(SendType type, std::initializer_list<MsgArg> args) {
        SendMsg(type, MsgArgs(args.begin(), args.size()));
    }

    // Called at the start of every post, before any handler and also when no
    // handler is registered (the trace records every message this way).
    // nullptr removes it.
    using Observer = std::function<void(SendType, MsgArgs)>;
    static void SetObserver(Observer observer);
};
