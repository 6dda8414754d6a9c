/*
 * Passes log lines to stderr, when the console flag for their level is on, and then to the
 * registered sinks in the order they were added. The sinks, both flags and the id counter sit in
 * one function-local state shared by the static methods. LogCapture is itself a sink: it registers
 * when constructed, stores copies of the lines and unregisters when destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace ink {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    // Counts up and is not reused, so removing an id a second time finds nothing.
    int nextId = 1;
    bool consoleWarnings = true;
    bool consoleInfo = false;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Errors have no switch of their own: they follow the warnings flag.
    bool console = level == LogLevel::Info ? s.consoleInfo : s.consoleWarnings;
    if (console) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    // A sink may add or remove sinks; walk by index over the count at entry.
    size_t n = s.sinks.size();
    for (size_t i = 0; i < n && i < s.sinks.size(); ++i) {
        // Copied before the call: a sink that adds another may reallocate the vector, and one that
        // removes itself would destroy the function while it runs.
        Sink sink = s.sinks[i].sink;
        sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const SinkEntry& e) { return e.id == id; }), v.end());
}

void Log::SetConsole(bool errorsAndWarnings, bool info) {
    State().consoleWarnings = errorsAndWarnings;
    State().consoleInfo = info;
}

LogCapture::LogCapture() {
    // Captures this, so the object must stay at its address while registered. The text is only a
    // view, hence the copy into a string.
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level && l.text == text; });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace ink
