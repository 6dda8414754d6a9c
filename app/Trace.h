#pragma once
// The run's trace: one JSON object per line, each with "f" (frame, from 0), "t"
// (scaled game time, seconds) and "ev":
//   "msg"       {"id": name, "args": [...]}   every post on the message bus
//   "state"     {"from": name, "to": name}    every game-state switch
//   "log"       {"level": "error"|"warning"|"info", "text": ...}
//   "analytics" {"kind": "progression", "status", "progress"} or {"kind": "design", "name", "value"}
//   "snapshot"  {"state", "layout", "levelCounter", "phase", "phases", "soldiers", "enemies",
//                "gold", "kingHP", "bossHP", "over", "succeeded"}
// Payload elements: ints and floats as numbers, bools, vectors as [x, y, z], enum
// values by member name, scene objects as {"obj": name}, none as null.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/framework/GameState.h"
#include "src/framework/SendType.h"

namespace inkapp {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Writes to `file` (truncated). False with a reason when it cannot be opened.
    bool OpenFile(const std::string& file, std::string& error);
    // Also keeps every line in memory (tests read them).
    void KeepInMemory(bool keep) { keep_ = keep; }
    const std::vector<nlohmann::ordered_json>& lines() const { return memory_; }

    // Hooks the bus, the state machine, the log and the analytics stand-in.
    void Attach();
    void Detach();

    void Write(nlohmann::ordered_json line);
    // Called with every bus message while attached, whether or not lines are written.
    void SetMessageTap(std::function<void(SendType)> tap) { tap_ = std::move(tap); }
    bool active() const { return file_ || keep_; }
    // Flushes the file; false (and failed()) when the data could not be written.
    bool Flush();
    // Flushes and closes the file, checking both.
    bool Close();
    // Whether a write, flush or close of the file failed (a full disk, say); the
    // first failure is kept in error() and later lines are dropped. The run must
    // then end with that error: a trace with holes is worse than none.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    void Fail(const char* what);
    std::FILE* file_ = nullptr;
    std::string fileName_;
    bool failed_ = false;
    std::string error_;
    bool keep_ = false;
    std::vector<nlohmann::ordered_json> memory_;
    int logSink_ = 0;
    int analyticsObserver_ = 0;
    bool attached_ = false;
    std::function<void(SendType)> tap_;
};

// The time stamp fields every line starts with.
nlohmann::ordered_json TraceHeader(const char* ev);
// A game state as the trace writes it: its name, or its number when it has none.
nlohmann::ordered_json StateJson(GameState state);

}  // namespace inkapp
