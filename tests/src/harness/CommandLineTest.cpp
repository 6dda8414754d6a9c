// The game binary's command line: exit codes, one-line errors, the trace file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/src/harness/ProgramRun.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

using RunResult = inktest::ProgramResult;  // output: stdout and stderr

RunResult RunGame(const std::string& args) {
    // Both streams are merged into one output, so checks that count lines see everything the
    // program prints. The string goes through a shell, where spaces split arguments.
    return inktest::RunProgram(std::string(INK_GAME_BINARY) + " --assets " + INK_TEST_ASSETS + " " + args + " 2>&1");
}

// A path in this run's temporary folder, removed when the program ends.
std::filesystem::path TempPath(const std::string& name) {
    // The static folder is created on the first call and shared by the tests in this process, so
    // each test has to pick file names of its own.
    static const inktest::TestFolder folder("inklegion-cli");
    return folder.path() / name;
}

TEST(CommandLine, HelpListsEveryOption) {
    RunResult r = RunGame("--help");
    EXPECT_EQ(r.code, 0);
    // Streaming the option name into the expectation tells which one is absent from the help text,
    // since the loop carries on after a failed check.
    for (const char* opt : {"--headless", "--frames", "--seconds", "--seed", "--data-dir", "--assets", "--trace",
                            "--input", "--snapshot-every", "--screenshot", "--at-frame", "--help"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, BadArgumentsScriptsAndTracesExitTwoWithOneLine) {
    auto badJson = TempPath("bad.json");
    // The array and its object are left unclosed, so parsing fails at the end of the text. The
    // temporary stream closes at the end of the statement, which puts the bytes on disk before the
    // game starts.
    std::ofstream(badJson) << "[{\"frame\": 1, \"do\": \"down\"";
    auto badStep = TempPath("badstep.json");
    // The first step is well-formed and the second has an unknown action, so the expected "step 2"
    // shows that steps are counted from 1 and that the good step is passed over.
    std::ofstream(badStep) << R"([{"frame": 1, "do": "tap", "screen": [1, 2]}, {"frame": 2, "do": "jump", "screen": [1, 2]}])";
    struct Case {
        std::string args;
        std::string mustSay;
    };
    // Each case pairs the arguments with a fragment the message must contain. The last one has
    // valid arguments and fails on an output path whose folder does not exist, which must give the
    // same exit code.
    for (const Case& c : {Case{"--bogus", "--bogus"}, Case{"--frames -3", "--frames"},
                          Case{"--headless --input " + badJson.string(), "not valid JSON"},
                          Case{"--headless --input " + badStep.string(), "step 2: field \"do\""},
                          Case{"--headless --input /nonexistent/x.json", "cannot read input script"},
                          Case{"--headless --frames 1 --trace /nonexistent/dir/t.jsonl", "cannot write the trace"}}) {
        RunResult r = RunGame(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mustSay), std::string::npos) << c.args << "\n" << r.output;
        // Counting newlines across both streams pins the message to a single terminated line: a
        // banner, a usage text or a second error would raise the count.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << "\n" << r.output;
    }
}

TEST(CommandLine, HeadlessRunWritesBannerStatesAndFinalSnapshot) {
    auto trace = TempPath("t.jsonl");
    auto data = TempPath("data");
    RunResult r = RunGame("--headless --frames 5 --trace " + trace.string() + " --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(trace);
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GE(lines.size(), 5u);
    for (const auto& l : lines) {
        EXPECT_TRUE(l.contains("f") && l.contains("t") && l.contains("ev")) << l.dump();
    }
    EXPECT_EQ(lines[0]["text"], " Launch Awake Begin......");
    EXPECT_EQ(lines[1]["text"], " ZeltFrameWork Version:0.1.3");
    std::vector<std::string> switches;
    for (const auto& l : lines)
        if (l["ev"] == "state") switches.push_back(l["from"].get<std::string>() + ">" + l["to"].get<std::string>());
    EXPECT_EQ(switches, (std::vector<std::string>{"None>Loading", "Loading>Main"}));
    EXPECT_EQ(lines.back()["ev"], "snapshot");
    EXPECT_EQ(lines.back()["f"], 4) << "stamped with the last frame run (0 to 4)";
    EXPECT_EQ(lines.back()["state"], "Main");
}

}  // namespace

namespace {

TEST(CommandLine, AGarbageStoreIsSetAsideWithAWarningAndTheRunGoesOn) {
    auto data = TempPath("garbage-data");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // The bytes must be in place before the game starts, as the store is opened during the run.
    std::ofstream(data / "store.db") << "this is not a database, just some bytes that are long enough to matter";
    auto trace = TempPath("garbage.jsonl");
    RunResult r = RunGame("--headless --frames 2 --trace " + trace.string() + " --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.output;
    bool warned = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // The event kind is tested first, so the text is read as a string for warning log lines
        // alone. Converting an absent field to a string would throw.
        if (j["ev"] == "log" && j["level"] == "warning" &&
            j["text"].get<std::string>().find("store.db") != std::string::npos)
            warned = true;
    }
    EXPECT_TRUE(warned);
    int asideCount = 0;
    // Searching backwards from position 0 can match at the very start or nowhere, which makes this
    // a prefix test. Whatever follows the prefix in the file name is left open.
    for (const auto& e : std::filesystem::directory_iterator(data))
        if (e.path().filename().string().rfind("store.db.damaged-", 0) == 0) ++asideCount;
    EXPECT_EQ(asideCount, 1);
}

}  // namespace

namespace {

TEST(CommandLine, SnapshotsEveryNFramesAreStampedWithTheFrameJustRunAndNotRepeatedAtTheEnd) {
    auto trace = TempPath("snap.jsonl");
    auto data = TempPath("snap-data");
    RunResult r = RunGame("--headless --frames 30 --snapshot-every 10 --trace " + trace.string() + " --data-dir " +
                          data.string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::vector<int> frames;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // The order of the trace is kept, so the comparison below checks position and repetition
        // as well as the frame numbers.
        if (j["ev"] == "snapshot") frames.push_back(j["f"].get<int>());
    }
    // The 30 frames are numbered 0 to 29, and a snapshot after each tenth one carries 9, 19 and
    // 29. The last falls on the end of the run, where another final snapshot would add a second
    // 29.
    EXPECT_EQ(frames, (std::vector<int>{9, 19, 29}));
}

}  // namespace
