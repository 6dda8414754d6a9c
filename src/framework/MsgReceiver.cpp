/*
 * Keeps a list of the live buses so that a dying receiver can be reported to each one.
 */
#include "src/framework/MsgReceiver.h"

#include <algorithm>

#include "engine/core/Failure.h"

namespace {
// Never freed: a receiver may die during static destruction.
std::vector<MsgReceiverBus*>& Buses() {
    static auto* buses = new std::vector<MsgReceiverBus*>();
    return *buses;
}
}  // namespace

MsgReceiverBus::MsgReceiverBus() { Buses().push_back(this); }

MsgReceiverBus::~MsgReceiverBus() {
    auto& b = Buses();
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

MsgReceiver::~MsgReceiver() {
    // The derived part is already destroyed here, so a bus may use the pointer to find entries but
    // not to call handlers.
    for (MsgReceiverBus* bus : Buses()) bus->ForgetReceiver(this);
}

void AbortHandler(const std::string& message, const std::type_info* receiverType) {
    ink::AbortRun("handler of " + message + " on " + (receiverType ? ink::TypeName(*receiverType) : std::string("?")));
}
