/*
 * Passes each post to the observer first, then to the registered handlers, all before the sender's
 * call returns.
 */
#include "src/framework/Send.h"

#include <utility>

namespace {
Send::Observer& TheObserver() {
    static Send::Observer observer;
    return observer;
}
}  // namespace

void Send::SendMsg(SendType type, MsgArgs args) {
    if (const Observer& observer = TheObserver()) observer(type, args);
    Instance().BaseSendMsg(type, args);
}

void Send::SetObserver(Observer observer) { TheObserver() = std::move(observer); }
