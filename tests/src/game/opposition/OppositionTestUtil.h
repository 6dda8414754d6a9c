#pragma once
// Boot helpers and trace readers shared by the opposition scenarios.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "src/framework/GameStateMgr.h"
#include "tests/src/harness/GameHarness.h"

namespace opptest {

constexpr int kFps = 60;
inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

// The "msg" lines with id `id` from trace index `from` on.
inline std::vector<nlohmann::ordered_json> Posts(const inktest::GameHarness& game, const std::string& id,
                                                 size_t from = 0) {
    std::vector<nlohmann::ordered_json> out;
    const auto& trace = game.trace();
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i]["ev"] == "msg" && trace[i]["id"] == id) out.push_back(trace[i]);
    return out;
}

// The ids of the messages posted from `from` on that are in `only`.
inline std::vector<std::string> Ids(const inktest::GameHarness& game, size_t from, const std::vector<std::string>& only) {
    std::vector<std::string> out;
    const auto& trace = game.trace();
    for (size_t i = from; i < trace.size(); ++i) {
        if (trace[i]["ev"] != "msg") continue;
        const std::string id = trace[i]["id"].get<std::string>();
        for (const auto& o : only)
            if (o == id) out.push_back(id);
    }
    return out;
}

// The whole game booted headless (and its start-up frame run), optionally on a
// store that already holds a layout number and a level counter. On the way out
// it closes the open windows first, so no window of this run stays registered
// on the bus for the next test of the binary.
class PresetGame {
public:
    PresetGame() {
        game_ = std::make_unique<inktest::GameHarness>();
        game_->Step();
    }
    PresetGame(int layout, int counter, const nlohmann::json& inputScript = nullptr, uint64_t seed = 1) {
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("ink-opposition-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        EXPECT_TRUE(ink::Store::Open(dir_));
        ink::Store::SetInt("LEVEL", layout);
        ink::Store::SetInt("LogLevel", counter);
        ink::Store::Close();
        inktest::GameHarness::Options options;
        options.dataDir = dir_;
        options.inputScript = inputScript;
        options.seed = seed;
        game_ = std::make_unique<inktest::GameHarness>(options);
        game_->Step();  // start-up
    }
    ~PresetGame() {
        GameStateMgr::Instance().SwitchState(GameState::None);
        game_.reset();
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    inktest::GameHarness& operator*() { return *game_; }
    inktest::GameHarness* operator->() { return game_.get(); }
    operator inktest::GameHarness&() { return *game_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<inktest::GameHarness> game_;
};

inline void StartBattle() { GameStateMgr::Instance().SwitchState(GameState::Battle); }

}  // namespace opptest
