/*
 * Keeps one process-wide started flag, which Start sets for a non-blank token and Shutdown clears,
 * so a later Start checks its token afresh.
 */
#include "engine/services/Attribution.h"

#include "engine/core/Log.h"

namespace ink {
namespace {
bool g_started = false;
}

bool Attribution::Start(std::string_view appToken) {
    if (g_started) return true;
    // Spaces and tabs alone count as empty: " \t" is refused, " a" passes.
    if (appToken.find_first_not_of(" \t") == std::string_view::npos) {
        Log::Warning("Attribution: not started: the application token is empty");
        return false;
    }
    g_started = true;
    return true;
}

bool Attribution::IsStarted() { return g_started; }
void Attribution::Shutdown() { g_started = false; }

}  // namespace ink
