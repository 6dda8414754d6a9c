#pragma once
// Base of every message receiver that is neither a scene component nor a
// singleton (views, windows' helpers, test receivers). The bus learns of a
// receiver's death through this base: its handlers leave every table, and a
// post under way skips it, so a handler that releases another view registered
// for the same message never makes the bus call freed memory.
//
//   class SodierView : public std::enable_shared_from_this<SodierView>, public MsgReceiver { ... };
//
// A handler unregistered during a post is still called by that post while its
// receiver lives; a receiver that dies is never called again. A copy of a
// receiver has registered nothing.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

class MsgReceiver;

// Implemented by each bus table (BaseSend); a dying receiver is reported to all.
class MsgReceiverBus {
public:
    virtual void ForgetReceiver(const MsgReceiver* receiver) = 0;

protected:
    MsgReceiverBus();
    virtual ~MsgReceiverBus();
    MsgReceiverBus(const MsgReceiverBus&) = delete;
    MsgReceiverBus& operator=(const MsgReceiverBus&) = delete;
};

class MsgReceiver {
public:
    MsgReceiver() = default;
    MsgReceiver(const MsgReceiver&) {}
    MsgReceiver& operator=(const MsgReceiver&) { return *this; }

    // Handlers of this receiver currently in bus tables (kept by the buses).
    uint32_t registeredHandlers() const { return registered_; }

protected:
    ~MsgReceiver();

private:
    template <class T, class K>
    friend class BaseSend;
    uint32_t registered_ = 0;
};

// Inside a catch block of a post: logs "handler of <message> on <receiver type>
// failed: <what>" and throws ink::RunAborted (engine/core/Failure.h).
[[noreturn]] void AbortHandler(const std::string& message, const std::type_info* receiverType);
