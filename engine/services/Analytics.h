#pragma once
// Stand-in for the analytics service SDK. It takes progression events (a status
// and up to three progress texts, optional integer score) and design events (a
// name, optional value), appends each as one JSON line to
// "<log folder>/analytics.jsonl" and hands it to observers (the trace). Nothing
// leaves the machine. Each line is written whole or not at all; a log whose last
// line was torn (a crash or a full disk mid-line) is cut back to its last whole
// line when it is opened, with a warning. A failed write is one error line, after
// which events reach the observers only.
//
// Like the SDK it stands in for, it accepts events only once Initialize has run;
// earlier events, and malformed ones (empty first progress or name, a third
// progress without a second, a value that is not finite), are dropped with a
// warning. The game key and secret key are checked for presence only and never
// logged or written anywhere.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ink {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "Start", "Complete", "Fail"

struct AnalyticsSettings {
    std::string gameKey;
    std::string secretKey;
};

struct AnalyticsEvent {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    // Progression events.
    std::string status;    // "Start", "Complete" or "Fail"
    std::string progress;  // the progress texts joined with ':' ("1", or "world:level")
    bool hasScore = false;
    int score = 0;
    // Design events.
    std::string name;
    bool hasValue = false;
    float value = 0;
};

class Analytics {
public:
    using Observer = std::function<void(const AnalyticsEvent&)>;

    // Where the event log goes; an empty folder keeps events in memory (observers
    // only). Takes effect for the next event. The folder is created when missing.
    static void SetLogFolder(const std::filesystem::path& folder);
    static std::filesystem::path logFile();

    // Starts the service; from now on events are accepted. A missing key is
    // warned about (a real service would refuse it) but the stand-in starts all
    // the same. A second call changes nothing.
    static void Initialize(const AnalyticsSettings& settings);
    static bool IsInitialized();

    static void ProgressionEvent(ProgressionStatus status, std::string_view progress01,
                                 std::string_view progress02 = {}, std::string_view progress03 = {});
    static void ProgressionEvent(ProgressionStatus status, std::string_view progress01, std::string_view progress02,
                                 std::string_view progress03, int score);
    static void DesignEvent(std::string_view name);
    static void DesignEvent(std::string_view name, float value);

    // Observers see every accepted event after it was logged. Returns an id for RemoveObserver.
    static int AddObserver(Observer observer);
    static void RemoveObserver(int id);

    // Back to the state before Initialize (log closed, observers kept); for tests
    // and for a session's end.
    static void Shutdown();
};

}  // namespace ink
