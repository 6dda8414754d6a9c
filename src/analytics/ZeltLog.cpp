/*
 * Keeps one process-wide state and hands formatted lines to the engine's log when that state
 * permits. The level does not filter by severity: Log, LogW and LogE share one test, in which the
 * level matters only inside the editor.
 */
#include "src/analytics/ZeltLog.h"

#include <ctime>

#include "engine/core/Log.h"

namespace ZeltGames::Bundles::Internal {

namespace {
struct LogState {
    ZeltLogLevel level = ZeltLogLevel::ERROR;
    bool enabled = true;
    bool inEditor = false;
};
LogState& State() {
    static LogState s;
    return s;
}

bool Writes() {
    const LogState& s = State();
    if (!s.enabled) return false;
    // In the editor at WARNING even LogE writes nothing; outside it, at ERROR, Log still writes.
    return !s.inEditor || s.level == ZeltLogLevel::DEBUG;
}
}  // namespace

void ZeltLog::Initialize(ZeltLogLevel level) {
    State().level = level;
    EnableLogs();
}
ZeltLogLevel ZeltLog::level() { return State().level; }
void ZeltLog::EnableLogs() { State().enabled = true; }
void ZeltLog::DisableLogs() { State().enabled = false; }
bool ZeltLog::IsLogsEnabled() { return State().enabled; }
void ZeltLog::SetInEditor(bool inEditor) { State().inEditor = inEditor; }

void ZeltLog::Log(std::string_view tag, std::string_view message) {
    if (Writes()) ink::Log::Info(Format(tag, message));
}
void ZeltLog::LogW(std::string_view tag, std::string_view message) {
    if (Writes()) ink::Log::Warning(Format(tag, message));
}
void ZeltLog::LogE(std::string_view tag, std::string_view message) {
    if (Writes()) ink::Log::Error(Format(tag, message));
}

// "{0} - {1}/{2}: {3}": local date and time, "SDKBundle", tag, message.
std::string ZeltLog::Format(std::string_view tag, std::string_view message) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The pattern gives 19 characters for a four-digit year, plus the terminator, so the stamp
    // fits.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line(stamp);
    line += " - SDKBundle/";
    line += tag;
    line += ": ";
    line += message;
    return line;
}

}  // namespace ZeltGames::Bundles::Internal
