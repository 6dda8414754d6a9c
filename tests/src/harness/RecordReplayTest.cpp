// --record: a run's pointer input written as an input script replays, with the
// same seed, to the same trace headless, and a windowed run's to the same end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/src/harness/ProgramRun.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class RecordReplay : public ::testing::Test {
protected:
    inktest::TestFolder folder_{"inklegion-record"};
    const fs::path dir_ = folder_.path();

    int Run(const std::string& env, const std::string& args, const std::string& data) {
        std::string cmd = env + " " + std::string(INK_GAME_BINARY) + " --assets " + INK_TEST_ASSETS +
                          " --data-dir " + (dir_ / data).string() + " " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The trace without its log lines (they carry wall-clock stamps).
    static std::vector<nlohmann::json> Events(const fs::path& trace) {
        std::vector<nlohmann::json> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json e = nlohmann::json::parse(line);
            if (e["ev"] != "log") out.push_back(std::move(e));
        }
        return out;
    }
};

TEST_F(RecordReplay, AHeadlessAutoplayRecordingReplaysToTheSameTrace) {
    fs::path rec = dir_ / "rec.json", t1 = dir_ / "t1.jsonl", t2 = dir_ / "t2.jsonl";
    ASSERT_EQ(Run("", "--headless --autoplay --levels 2 --seed 3 --record " + rec.string() +
                          " --trace " + t1.string(),
                  "a"),
              0);
    nlohmann::json script = nlohmann::json::parse(std::ifstream(rec));
    ASSERT_GT(script.size(), 10u);
    // The taps on the buttons and the strokes are all pointer steps.
    for (const auto& step : script) EXPECT_TRUE(step["do"] == "down" || step["do"] == "move" || step["do"] == "up");
    // The recorded run ended with its second result: the replay runs as many frames.
    std::vector<nlohmann::json> a = Events(t1);
    const int64_t frames = a.back()["f"].get<int64_t>() + 1;
    ASSERT_EQ(Run("", "--headless --seed 3 --frames " + std::to_string(frames) + " --input " + rec.string() +
                          " --trace " + t2.string(),
                  "b"),
              0);
    std::vector<nlohmann::json> b = Events(t2);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
    EXPECT_EQ(a.back()["state"], "GameOver");
}

TEST_F(RecordReplay, AWindowedRecordingReplaysHeadlessToTheSameEnd) {
    fs::path rec = dir_ / "rec.json", t1 = dir_ / "t1.jsonl", t2 = dir_ / "t2.jsonl";
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                  "--autoplay --seed 4 --frames 4000 --record " + rec.string() + " --trace " + t1.string(), "a"),
              0);
    ASSERT_EQ(Run("", "--headless --seed 4 --frames 4000 --input " + rec.string() + " --trace " + t2.string(), "b"), 0);
    nlohmann::json endA = Events(t1).back(), endB = Events(t2).back();
    for (const char* field : {"state", "layout", "levelCounter", "succeeded", "gold"})
        EXPECT_EQ(endA[field], endB[field]) << field;
    EXPECT_EQ(endA["state"], "GameOver");
}

}  // namespace
