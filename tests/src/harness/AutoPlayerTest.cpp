// The built-in player through the command line: it plays levels from the first
// screen to the results with pointer input only, takes the helpful gates and
// leaves the harmful ones, and its report is the same for the same seed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/src/harness/ProgramRun.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AutoPlayerRun : public ::testing::Test {
protected:
    inktest::TestFolder folder_{"inklegion-autoplay"};
    const fs::path dir_ = folder_.path();

    // Runs the game on a fresh store; returns the exit code, stdout in `out`.
    int Run(const std::string& args, const std::string& name, std::string& out) {
        fs::path data = dir_ / ("data-" + name);
        std::string cmd = std::string(INK_GAME_BINARY) + " --assets " + INK_TEST_ASSETS + " --data-dir " +
                          data.string() + " " + args + " 2>&1";
        inktest::ProgramResult r = inktest::RunProgram(cmd);
        out = std::move(r.output);
        return r.code;
    }
    static nlohmann::json ReadJson(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
};

TEST_F(AutoPlayerRun, PlaysLevelsThroughTheScreensAndReportsThem) {
    fs::path report = dir_ / "r.json", trace = dir_ / "t.jsonl";
    std::string out;
    // Seed 2: its first three levels are won at the first try (seed 1 loses the first once).
    ASSERT_EQ(Run("--headless --autoplay --levels 3 --seed 2 --report " + report.string() + " --trace " + trace.string(),
                  "a", out),
              0)
        << out;
    nlohmann::json r = ReadJson(report);
    ASSERT_EQ(r["levels"].size(), 3u) << r.dump();
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& level = r["levels"][i];
        // Each level was finished through the next button: layouts 1, 2, 3 in turn.
        EXPECT_EQ(level["layout"], i + 1);
        EXPECT_EQ(level["levelCounter"], i + 1);
        EXPECT_GT(level["peakArmy"].get<int>(), 0);
        EXPECT_GT(level["duration"].get<double>(), 0);
    }
    EXPECT_EQ(r["levels"][0]["result"], "won");
    EXPECT_GT(r["levels"][0]["bossRams"].get<int>(), 0);
    EXPECT_NE(out.find("won "), std::string::npos) << out;  // the table's last line

    std::map<std::string, int> messages;
    int errors = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "msg") ++messages[e["id"].get<std::string>()];
        if (e["ev"] == "log" && e["level"] == "error") ++errors;
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(messages["LevelOver"], 3);
    // Strokes go through the doubling and adding gates and round the halving and
    // subtracting ones (a crowd spreading from the stroke may still touch one).
    EXPECT_GT(messages["ToDouble"] + messages["Plus"], messages["ToHalve"] + messages["Subtract"]);
}

TEST_F(AutoPlayerRun, SameSeedSameReport) {
    std::string out1, out2;
    fs::path r1 = dir_ / "r1.json", r2 = dir_ / "r2.json";
    ASSERT_EQ(Run("--headless --autoplay --levels 2 --seed 5 --report " + r1.string(), "1", out1), 0) << out1;
    ASSERT_EQ(Run("--headless --autoplay --levels 2 --seed 5 --report " + r2.string(), "2", out2), 0) << out2;
    EXPECT_EQ(ReadJson(r1), ReadJson(r2));
    EXPECT_EQ(out1, out2);
}

TEST_F(AutoPlayerRun, BadArgumentsAreRefused) {
    std::string out;
    for (const char* args : {"--headless --autoplay --levels 0", "--headless --autoplay --levels x",
                             "--headless --levels 3", "--headless --report r.json",
                             "--headless --autoplay --report /nonexistent/dir/r.json"})
        EXPECT_EQ(Run(args, "bad", out), 2) << args << "\n" << out;
}

}  // namespace
