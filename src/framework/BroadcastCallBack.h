#pragma once
// A message handler: one receiver and one of its member functions.
//
//   Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
//   Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
//
// Two handlers built for the same receiver and member function compare equal,
// which is what lets ClearMsg undo InitMsg with freshly built values. The member
// function takes the payload (`void OnX(MsgArgs)`) or nothing (`void OnX()`).
// A handler does not own its receiver: the receiver unregisters before it dies.
#include <type_traits>

#include "src/framework/MsgArg.h"

class BroadcastCallBack {
public:
    BroadcastCallBack() = default;

    template <auto Method, class C>
    static BroadcastCallBack Of(C* receiver) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>,
                      "BroadcastCallBack::Of<&Class::OnMessage>(this): pass a member function");
        BroadcastCallBack cb;
        cb.receiver_ = receiver;
        cb.invoke_ = &Thunk<Method, C>;
        return cb;
    }

    void operator()(MsgArgs args) const { invoke_(receiver_, args); }
    explicit operator bool() const { return invoke_ != nullptr; }
    const void* receiver() const { return receiver_; }

    friend bool operator==(const BroadcastCallBack& a, const BroadcastCallBack& b) {
        return a.receiver_ == b.receiver_ && a.invoke_ == b.invoke_;
    }

private:
    using Invoke = void (*)(void*, MsgArgs);

    // One thunk per (class, member function): its address identifies the operation.
    template <auto Method, class C>
    static void Thunk(void* receiver, MsgArgs args) {
        C* self = static_cast<C*>(receiver);
        if constexpr (std::is_invocable_v<decltype(Method), C*, MsgArgs>) {
            (self->*Method)(args);
        } else {
            static_assert(std::is_invocable_v<decltype(Method), C*>,
                          "a message handler is void OnX(MsgArgs) or void OnX()");
            (void)args;
            (self->*Method)();
        }
    }

    void* receiver_ = nullptr;
    Invoke invoke_ = nullptr;
};
