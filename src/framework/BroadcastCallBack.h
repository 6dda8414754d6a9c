#pragma once
// A message handler: one receiver and one of its member functions.
//
//   Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
//   Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
//
// Two handlers built for the same receiver and member function compare equal,
// which is what lets ClearMsg undo InitMsg with freshly built values. The member
// function takes the payload (`void OnX(MsgArgs)`) or nothing (`void OnX()`).
//
// A handler does not own its receiver, but it knows whether the receiver still
// lives, so the bus never calls a dead one:
//   - a scene component (ink::Object) is checked through its handle;
//   - a MsgReceiver tells the bus when it dies;
//   - a Singleton lives for the whole run.
// Any other receiver is refused at compile time.
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Object.h"
#include "src/framework/MsgArg.h"
#include "src/framework/MsgReceiver.h"
#include "src/framework/Singleton.h"

class BroadcastCallBack {
public:
    BroadcastCallBack() = default;

    template <auto Method, class C>
    static BroadcastCallBack Of(C* receiver) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>,
                      "BroadcastCallBack::Of<&Class::OnMessage>(this): pass a member function");
        static_assert(std::is_base_of_v<MsgReceiver, C> || std::is_base_of_v<ink::Object, C> ||
                          std::is_base_of_v<ISingleton, C>,
                      "a message receiver must be a component, a Singleton, or derive from MsgReceiver "
                      "(add `public MsgReceiver` to its bases) so the bus knows when it dies");
        BroadcastCallBack cb;
        cb.receiver_ = receiver;
        cb.invoke_ = &Thunk<Method, C>;
        cb.type_ = &typeid(C);
        if constexpr (std::is_base_of_v<MsgReceiver, C>) {
            cb.tracked_ = static_cast<const MsgReceiver*>(receiver);
        } else if constexpr (std::is_base_of_v<ink::Object, C>) {
            if (receiver) cb.object_ = receiver->id();
        }
        return cb;
    }

    void operator()(MsgArgs args) const { invoke_(receiver_, args); }
    explicit operator bool() const { return invoke_ != nullptr; }
    // False once the receiver is known to be gone (a destroyed component).
    bool receiverAlive() const { return !object_ || ink::Object::Resolve(object_) != nullptr; }
    const void* receiver() const { return receiver_; }
    const MsgReceiver* tracked() const { return tracked_; }
    // The receiver's C++ type, for error lines.
    const std::type_info* receiverType() const { return type_; }

    friend bool operator==(const BroadcastCallBack& a, const BroadcastCallBack& b) {
        return a.receiver_ == b.receiver_ && a.invoke_ == b.invoke_ && a.object_ == b.object_;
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
    const std::type_info* type_ = nullptr;
    const MsgReceiver* tracked_ = nullptr;
    ink::ObjectId object_;
};
