/*
 * Turns event calls into JSON lines in a log file and callbacks to observers. The public calls
 * funnel into Progression or Design, which check the input and fill an AnalyticsEvent; Dispatch
 * then passes it to WriteLine and after that to the observers. Everything shares the one
 * AnalyticsState, whose file is opened by the first event that needs it, not by SetLogFolder or
 * Initialize. Initialize must come before events, while the folder and observers may be set before
 * or after it. A file failure stops only the logging, and observers are still called.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ink {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogName = "analytics.jsonl";

struct AnalyticsState {
    bool initialized = false;
    fs::path folder;
    // -1 means no open file. Together with fileFailed it gives three states: not tried yet (-1,
    // false), open (0 or more), and given up (-1, true).
    int fd = -1;
    bool fileFailed = false;  // reported once per folder
    std::vector<std::pair<int, Analytics::Observer>> observers;
    int nextObserver = 1;
};

// Built on first call, so it can be used from another file's static initialisation.
AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}

// Clearing fileFailed as well lets the next event try to open the file again, and lets a new
// failure be reported.
void CloseFile(AnalyticsState& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.fileFailed = false;
}

// A log that does not end in a line feed ends in a line torn by a crash or a
// full disk: it is cut back to its last whole line so that the file stays JSON
// lines. Returns the number of bytes cut, or -1 when the file could not be read.
long long CutTornLine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    off_t end = st.st_size;
    char buf[4096];
    off_t pos = end;
    // Searches backwards in blocks of up to 4096 bytes for the last line feed, so a long log costs
    // only the reading of its tail. With a 10-byte file whose last line feed is at offset 7, i is
    // 8 there, keep is 8, and 2 bytes are cut.
    while (pos > 0) {
        off_t from = pos > static_cast<off_t>(sizeof buf) ? pos - static_cast<off_t>(sizeof buf) : 0;
        auto len = static_cast<size_t>(pos - from);
        if (::pread(fd, buf, len, from) != static_cast<ssize_t>(len)) return -1;
        for (size_t i = len; i > 0; --i)
            if (buf[i - 1] == '\n') {
                off_t keep = from + static_cast<off_t>(i);
                if (keep == end) return 0;
                return ::ftruncate(fd, keep) == 0 ? static_cast<long long>(end - keep) : -1;
            }
        pos = from;
    }
    // No line feed anywhere: an empty file is fine as it is, while any other content is a single
    // torn line and goes entirely.
    if (end == 0) return 0;
    return ::ftruncate(fd, 0) == 0 ? static_cast<long long>(end) : -1;
}

// Writes all of `text` at the end of the file, or nothing: a failed or short
// write is cut back off, so that no torn line is left behind.
bool AppendWhole(int fd, const std::string& text) {
    // The size before the write is the point to cut back to. If lseek fails, before is negative
    // and no cut is tried.
    off_t before = ::lseek(fd, 0, SEEK_END);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is counted as a full disk. The value is
            // saved because ftruncate may overwrite errno, which the caller puts in its message.
            int saved = n == 0 ? ENOSPC : errno;
            if (before >= 0 && done > 0) {
                int cut = ::ftruncate(fd, before);  // best effort: the disk may refuse even this
                (void)cut;
            }
            errno = saved;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// UTC with milliseconds: "2024-03-01T12:00:00.250Z".
std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    // Milliseconds are appended where strftime stopped, padded to three digits: 7 ms gives
    // ".007Z".
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

void WriteLine(AnalyticsState& s, const AnalyticsEvent& e) {
    if (s.folder.empty()) return;
    const fs::path path = s.folder / kLogName;
    if (s.fd < 0 && !s.fileFailed) {
        std::error_code ec;
        fs::create_directories(s.folder, ec);
        // Read access is needed by CutTornLine, which runs on this same descriptor. O_APPEND
        // places each write at the current end, also after a cut has shortened the file.
        s.fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (s.fd < 0) {
            s.fileFailed = true;
            Log::Error("Analytics: cannot write " + path.string() + ": " + std::strerror(errno) +
                       "; events are not logged to a file");
            return;
        }
        long long cut = CutTornLine(s.fd);
        if (cut > 0)
            Log::Warning("Analytics: " + path.string() + " ended in a torn line; cut off its last " +
                         std::to_string(cut) + " bytes");
    }
    if (s.fd < 0) return;
    nlohmann::json line{{"ts", Timestamp()}};
    if (e.kind == AnalyticsEvent::Kind::Progression) {
        line["kind"] = "progression";
        line["status"] = e.status;
        line["progress"] = e.progress;
        if (e.hasScore) line["score"] = e.score;
    } else {
        line["kind"] = "design";
        line["name"] = e.name;
        if (e.hasValue) line["value"] = e.value;
    }
    // Invalid UTF-8 in a name or progress text is replaced; the default handler would throw out of
    // the event call. Line feeds inside strings come out escaped, so an event stays on one line.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    if (!AppendWhole(s.fd, text)) {
        // One line for the failure; later events reach the observers only.
        Log::Error("Analytics: cannot write " + path.string() + ": " + std::strerror(errno) +
                   "; events are no longer logged to the file");
        ::close(s.fd);
        s.fd = -1;
        s.fileFailed = true;
    }
}

void Dispatch(const AnalyticsEvent& e) {
    AnalyticsState& s = State();
    WriteLine(s, e);
    // Observers may add or remove observers; walk a copy.
    auto observers = s.observers;
    // Because of the copy, an observer removed during this loop still gets the current event, and
    // one added during it starts with the next.
    for (auto& [id, observer] : observers) observer(e);
}

bool Accepting(std::string_view what) {
    if (State().initialized) return true;
    Log::Warning("Analytics: " + std::string(what) + " dropped: the service is not initialised");
    return false;
}

// Joins the texts first, as both warnings quote them: "world", "level" and an empty third give
// "world:level".
void Progression(ProgressionStatus status, std::string_view p1, std::string_view p2, std::string_view p3,
                 bool hasScore, int score) {
    std::string progress(p1);
    if (!p2.empty()) progress += ":" + std::string(p2);
    if (!p3.empty()) progress += ":" + std::string(p3);
    std::string what = std::string("progression event ") + ProgressionStatusName(status) + " \"" + progress + "\"";
    if (!Accepting(what)) return;
    // A gap would be lost in the joined text: "a", "", "c" would read "a:c", the same as "a", "c".
    if (p1.empty() || (p2.empty() && !p3.empty())) {
        Log::Warning("Analytics: " + what + " dropped: progress texts must be filled from the first on");
        return;
    }
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = ProgressionStatusName(status);
    e.progress = std::move(progress);
    e.hasScore = hasScore;
    e.score = score;
    Dispatch(e);
}

void Design(std::string_view name, bool hasValue, float value) {
    std::string what = "design event \"" + std::string(name) + "\"";
    if (!Accepting(what)) return;
    if (name.empty()) {
        Log::Warning("Analytics: design event dropped: its name is empty");
        return;
    }
    // JSON has no form for NaN or infinity. Without a value the check is skipped, and WriteLine
    // leaves the field out.
    if (hasValue && !std::isfinite(value)) {
        Log::Warning("Analytics: " + what + " dropped: its value is not a finite number");
        return;
    }
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.name = std::string(name);
    e.hasValue = hasValue;
    e.value = value;
    Dispatch(e);
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators, so callers get a valid string for any
    // input.
    return "Start";
}

// Closing first makes the next event open its file in the new folder. Setting the same folder
// again also works as a retry after a failure.
void Analytics::SetLogFolder(const fs::path& folder) {
    AnalyticsState& s = State();
    CloseFile(s);
    s.folder = folder;
}

// Gives the path whether or not the file exists yet. With no folder set it is empty, not a bare
// file name relative to the working directory.
fs::path Analytics::logFile() {
    const fs::path& folder = State().folder;
    return folder.empty() ? fs::path() : folder / kLogName;
}

void Analytics::Initialize(const AnalyticsSettings& settings) {
    AnalyticsState& s = State();
    if (s.initialized) return;
    // Only whether the keys are there is ever reported, never what they hold.
    if (settings.gameKey.empty() || settings.secretKey.empty())
        Log::Warning("Analytics: started without a game key or secret key");
    s.initialized = true;
}

bool Analytics::IsInitialized() { return State().initialized; }

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view progress01, std::string_view progress02,
                                 std::string_view progress03) {
    Progression(status, progress01, progress02, progress03, false, 0);
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view progress01, std::string_view progress02,
                                 std::string_view progress03, int score) {
    Progression(status, progress01, progress02, progress03, true, score);
}

void Analytics::DesignEvent(std::string_view name) { Design(name, false, 0); }
void Analytics::DesignEvent(std::string_view name, float value) { Design(name, true, value); }

int Analytics::AddObserver(Observer observer) {
    AnalyticsState& s = State();
    // Ids start at 1 and keep counting after removals and Shutdown, so a stale id does not come to
    // name a newer observer.
    int id = s.nextObserver++;
    s.observers.emplace_back(id, std::move(observer));
    return id;
}

// An id that is unknown or already removed matches nothing and changes nothing.
void Analytics::RemoveObserver(int id) {
    auto& v = State().observers;
    std::erase_if(v, [id](const auto& entry) { return entry.first == id; });
}

// The folder is kept too, so after another Initialize the next event reopens the same log and
// appends to it.
void Analytics::Shutdown() {
    AnalyticsState& s = State();
    CloseFile(s);
    s.initialized = false;
}

}  // namespace ink
