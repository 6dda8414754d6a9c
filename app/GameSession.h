#pragma once
// One run of the game, windowed or headless: boots the engine on the assets and
// data folders, loads the first scene (whose Launch object starts everything),
// and steps frames while applying scripted input and writing the trace. The
// game binary and the whole-game test harness both drive the game through it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/Trace.h"
#include "engine/runtime/Engine.h"

namespace inkapp {

class AutoPlayer;
class Recorder;

struct SessionOptions {
    std::filesystem::path assets = "assets";
    std::filesystem::path dataDir;  // empty: the platform's per-user data folder
    uint64_t seed = 1;
    std::string traceFile;       // empty: no trace file
    bool traceInMemory = false;  // keep trace lines for tests
    std::optional<InputScript> input;
    int snapshotEvery = 0;  // frames; 0: only the final snapshot
    bool headless = true;
    std::string firstScene = "Main";
    AutoPlayer* player = nullptr;  // the built-in player, when it plays (not owned)
    Recorder* recorder = nullptr;  // --record (not owned)
};

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False with a one-line reason when the run cannot start (unwritable trace,
    // missing first scene).
    bool Boot(const SessionOptions& options, std::string& error);
    // Runs one frame of `dt` seconds (headless: always 1/60).
    void Step(float dt = 1.0f / 60.0f);
    void StepFrames(int frames);
    // Writes the final snapshot and flushes the trace.
    void Finish();

    nlohmann::ordered_json Snapshot() const;
    void WriteSnapshot();

    Trace& trace() { return trace_; }
    ink::Engine& engine() { return *engine_; }
    double runTime() const { return runTime_; }
    int64_t frame() const;

    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

private:
    SessionOptions options_;
    std::unique_ptr<ink::Engine> engine_;
    Trace trace_;
    double runTime_ = 0;
    bool finished_ = false;
    int64_t lastSnapshotFrame_ = -1;
};

}  // namespace inkapp
