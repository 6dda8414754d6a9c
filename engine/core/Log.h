#pragma once
// The engine's log: error, warning and information lines. Sinks receive every
// line; the default sink writes to stderr. Tests and the trace add their own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

enum class LogLevel { Error, Warning, Info };

const char* LogLevelName(LogLevel level);  // "error", "warning", "info"

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether lines also go to stderr (on by default; the info lines only when verbose).
    static void SetConsole(bool errorsAndWarnings, bool info);
};

// Collects log lines while alive; for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_;
};

}  // namespace ink
