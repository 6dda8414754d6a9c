#pragma once
// What happens when game code throws.
//
// An exception that escapes a component's Start or Update, a timed routine or a
// message handler is a programming error. It is handled the same way in all
// three places: one error line names where it happened (the object and the
// callback, the routine, or the message and its receiver) and what was thrown,
// and the run ends: the exception goes on as RunAborted through every caller up
// to the runner, which exits with code 1. Nothing is retried and no later frame
// runs on half-updated state.
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace ink {

// The run is over; the error line has been logged already.
struct RunAborted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Call only inside a catch block. Logs "<where> failed: <what>" for the
// exception being handled (unless it is a RunAborted, already logged) and
// throws RunAborted.
[[noreturn]] void AbortRun(std::string_view where);

// The readable name of a C++ type ("SoldierMgr", "ink::Camera").
std::string TypeName(const std::type_info& type);

}  // namespace ink
