/*
 * Turns the exception being handled into one logged line and a RunAborted, and demangles type
 * names.
 */
#include "engine/core/Failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/core/Log.h"

namespace ink {

void AbortRun(std::string_view where) {
    std::string what;
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight, this ends
        // in std::terminate.
        throw;
    } catch (const RunAborted&) {
        throw;
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    std::string line = std::string(where) + " failed: " + what;
    Log::Error(line);
    throw RunAborted(line);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler's buffer comes from malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace ink
