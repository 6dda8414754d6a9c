#pragma once
// Boots the whole game headless on a temporary store, steps frames, posts
// messages, injects input and reads the trace: the way game behaviour is tested.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace inktest {

class GameHarness {
public:
    struct Options {
        uint64_t seed = 1;
        std::filesystem::path dataDir;  // empty: a fresh temporary folder
        nlohmann::json inputScript;     // null: none
        // The first level's guide freezes the first battle until a touch; tests
        // of the battle itself run without it unless they ask for it.
        bool firstPlayGuide = false;
    };
    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();

    void Step(int frames = 1);
    // Steps until `done()` holds or `maxFrames` pass; true when it held.
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    const std::vector<nlohmann::ordered_json>& trace() const { return session_->trace().lines(); }
    // Trace lines of one kind ("msg", "state", "log", ...).
    std::vector<nlohmann::ordered_json> Lines(const std::string& ev) const;
    // The ids of the "msg" lines, in order.
    std::vector<std::string> MessageIds() const;
    nlohmann::ordered_json Snapshot() const { return session_->Snapshot(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    inkapp::GameSession& session() { return *session_; }

private:
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    bool guideOff_ = false;  // set once the guide's handlers are dropped (after boot)
    std::unique_ptr<inkapp::GameSession> session_;
};

}  // namespace inktest
