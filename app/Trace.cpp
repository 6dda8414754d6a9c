/*
 * Turns what happens in a run into JSON lines and sends them to a file, to memory, or both. Attach
 * registers observers on the message bus, the state machine, the log and the analytics; each
 * builds a line from TraceHeader, adds its own fields and hands it to Write. The bus and state
 * observers capture nothing and find the trace through g_attached, while the log and analytics
 * ones capture this, so Detach has to run before the object goes. Fail latches the first file
 * error, which stops further file output.
 */
#include "app/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <variant>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/time/Time.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"

namespace inkapp {
namespace {

Trace* g_attached = nullptr;

// Game time rounded to the microsecond keeps lines short and stable.
double Stamp(double t) { return std::round(t * 1e6) / 1e6; }

nlohmann::ordered_json ArgToJson(const MsgArg& arg) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, ink::Vec3>) {
                return nlohmann::ordered_json::array({v.x, v.y, v.z});
            } else if constexpr (std::is_same_v<T, EnumArg>) {
                // The name function may be unset, or give null or an empty string; the number is
                // then written instead.
                const char* n = v.name ? v.name(v.value) : nullptr;
                if (n && *n) return n;
                return v.value;
            } else if constexpr (std::is_same_v<T, ink::Ref<ink::GameObject>>) {
                ink::GameObject* go = v.get();
                // The name can only be read from an object, so an empty reference is written as
                // null.
                if (!go) return nullptr;
                return nlohmann::ordered_json{{"obj", go->name()}};
            } else {
                return v;
            }
        },
        arg);
}

}  // namespace

nlohmann::ordered_json StateJson(GameState state) {
    if (const char* name = EnumName(state)) return name;
    return static_cast<int>(state);
}

// ordered_json keeps insertion order, so f, t and ev open the line: frame 90 at 1.50000004 s
// starts with 90 and 1.5.
nlohmann::ordered_json TraceHeader(const char* ev) {
    return nlohmann::ordered_json{{"f", ink::Time::frameCount()}, {"t", Stamp(ink::Time::time())}, {"ev", ev}};
}

Trace::~Trace() {
    Detach();
    Close();
}

bool Trace::OpenFile(const std::string& file, std::string& error) {
    std::error_code ec;
    // Caught here so that the reason names the folder; if the check itself errs it yields false
    // and fopen below decides.
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot write the trace file " + file + ": it is a folder";
        return false;
    }
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        error = "cannot write the trace file " + file + ": " + std::strerror(errno);
        return false;
    }
    fileName_ = file;
    return true;
}

// Reads errno, so callers clear it before the file call and come here straight after it.
void Trace::Fail(const char* what) {
    if (failed_) return;
    failed_ = true;
    error_ = std::string("cannot write the trace file ") + fileName_ + " (" + what + "): " + std::strerror(errno);
}

// Text that is not valid UTF-8 is replaced instead of making dump throw. The line is dumped before
// it is moved into memory, which happens even after the file has failed.
void Trace::Write(nlohmann::ordered_json line) {
    if (file_ && !failed_) {
        std::string s = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        s.push_back('\n');
        errno = 0;
        if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) Fail("write");
    }
    if (keep_) memory_.push_back(std::move(line));
}

bool Trace::Flush() {
    if (file_ && !failed_) {
        errno = 0;
        if (std::fflush(file_) != 0) Fail("flush");
    }
    return !failed_;
}

bool Trace::Close() {
    if (!file_) return !failed_;
    Flush();
    errno = 0;
    if (std::fclose(file_) != 0) Fail("close");
    // fclose ends the stream even when it fails, so the pointer is dropped either way and a second
    // Close just returns the latched result.
    file_ = nullptr;
    return !failed_;
}

void Trace::Attach() {
    if (attached_) return;
    attached_ = true;
    g_attached = this;
    Send::SetObserver([](SendType type, MsgArgs args) {
        if (!g_attached) return;
        // The tap comes before the active check, so it hears messages even when no line is
        // written.
        if (g_attached->tap_) g_attached->tap_(type);
        if (!g_attached->active()) return;
        nlohmann::ordered_json line = TraceHeader("msg");
        const char* name = SendTypeName(type);
        line["id"] = name && *name ? nlohmann::ordered_json(name) : nlohmann::ordered_json(static_cast<int>(type));
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const MsgArg& arg : args) a.push_back(ArgToJson(arg));
        line["args"] = std::move(a);
        g_attached->Write(std::move(line));
    });
    GameStateMgr::SetSwitchObserver([](GameState from, GameState to) {
        if (!g_attached) return;
        nlohmann::ordered_json line = TraceHeader("state");
        line["from"] = StateJson(from);
        line["to"] = StateJson(to);
        g_attached->Write(std::move(line));
    });
    logSink_ = ink::Log::AddSink([this](ink::LogLevel level, std::string_view text) {
        nlohmann::ordered_json line = TraceHeader("log");
        line["level"] = ink::LogLevelName(level);
        line["text"] = std::string(text);
        Write(std::move(line));
    });
    analyticsObserver_ = ink::Analytics::AddObserver([this](const ink::AnalyticsEvent& e) {
        nlohmann::ordered_json line = TraceHeader("analytics");
        if (e.kind == ink::AnalyticsEvent::Kind::Progression) {
            line["kind"] = "progression";
            line["status"] = e.status;
            line["progress"] = e.progress;
        } else {
            line["kind"] = "design";
            line["name"] = e.name;
            line["value"] = e.value;
        }
        Write(std::move(line));
    });
}

void Trace::Detach() {
    if (!attached_) return;
    attached_ = false;
    Send::SetObserver(nullptr);
    GameStateMgr::SetSwitchObserver(nullptr);
    ink::Log::RemoveSink(logSink_);
    ink::Analytics::RemoveObserver(analyticsObserver_);
    if (g_attached == this) g_attached = nullptr;
    Flush();
}

}  // namespace inkapp
