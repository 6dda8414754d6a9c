// The game binary under hostile input and failing writes: every refusal exits 2
// with exactly one line, and no secret from the settings reaches any output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/src/harness/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using RunResult = inktest::ProgramResult;  // output: stdout and stderr

// Runs the game with `args` (or, with `prefixBinary` false, the command line as given).
RunResult RunGame(const std::string& args, bool prefixBinary = true) {
    // The redirection is appended in both forms, so the output holds both streams even when the
    // caller puts something in front of the binary.
    return inktest::RunProgram((prefixBinary ? std::string(INK_GAME_BINARY) + " " : std::string()) + args + " 2>&1");
}

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps the bytes as they are, so database files can be searched like text. A path
    // that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test framework builds a new fixture for each test, so each has its own folder. The folder
// member must stay declared before dir, which is initialised from it.
struct HostileInput : ::testing::Test {
    inktest::TestFolder folder{"ink-hostile"};
    const fs::path dir = folder.path();
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // Creating the parents lets a name such as "assets/ui/x.json" be used directly. An
        // existing file is replaced, which the asset tests use to damage their copies.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string Game(const std::string& args) {
        // Calls within one test share this data folder, so a later run finds what an earlier one
        // left there.
        return "--assets " + std::string(INK_TEST_ASSETS) + " --data-dir " + (dir / "data").string() + " " + args;
    }
    void ExpectRefused(const std::string& args, const std::string& mustSay) {
        RunResult r = RunGame(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(mustSay), std::string::npos) << args << "\n" << r.output.substr(0, 2000);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output.substr(0, 2000);
        // The size limit catches a message that is one line but repeats a huge input in full. The
        // failure texts above are cut to 2000 characters for the same kind of input.
        EXPECT_LT(r.output.size(), 1200u) << args;
    }
};

TEST_F(HostileInput, NumbersOnTheCommandLineAreCheckedWhole) {
    // The values sit on the edges of number parsing: 9223372036854775808 is 2^63, one past the
    // signed 64-bit maximum, and 18446744073709551616 is 2^64, one past the unsigned one. "0x10"
    // and "12abc" begin with digits, so a parser that stopped at the first bad character would
    // take them as 0 and 12. A nan fails every ordered comparison, so a plain range check can miss
    // it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--frames 99999999999999999999", "--frames"}, {"--frames 9223372036854775808", "--frames"},
        {"--frames 0x10", "--frames"},                 {"--frames 12abc", "--frames"},
        {"--seconds nan", "--seconds"},                {"--seconds 1e300", "--seconds"},
        {"--seconds -1", "--seconds"},                 {"--seed -1", "--seed"},
        {"--seed 18446744073709551616", "--seed"},     {"--snapshot-every 99999999999", "--snapshot-every"},
        {"--at-frame 99999999999999999999", "--at-frame"}, {"--at-time inf", "--at-time"},
    };
    for (const auto& [args, option] : cases) ExpectRefused(Game("--headless " + args), option);
    // The largest values are taken.
    RunResult r = RunGame(Game("--headless --frames 2 --seed 18446744073709551615 --seconds 1e9"));
    // The seed 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, so the limit
    // itself must be accepted while the next number is refused above.
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(HostileInput, BadInputScriptsAreRefusedInOneShortLine) {
    // The action name is 1,048,576 characters long inside valid JSON, so it gets as far as the
    // action check. The size limit in ExpectRefused then fails if the message quotes it whole.
    const std::string bigDo = "[{\"frame\": 1, \"do\": \"" + std::string(1 << 20, 'x') + "\", \"screen\": [1, 2]}]";
    // 1e309 is beyond a double and fails while parsing, whereas 1e300 fits a double but not a
    // float and must be caught by the field check. The escaped newlines in the field name decode
    // to real ones, so the message has to escape them again to stay on one line. The oversized
    // file is an empty array padded with 16 MB plus one byte of spaces, valid apart from its size.
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {dir, "is a folder"},
        {Write("huge-number.json", R"([{"frame": 1e309, "do": "tap", "screen": [1, 2]}])"), "not valid JSON"},
        {Write("huge-coordinate.json", R"([{"frame": 1, "do": "tap", "screen": [1e300, 2]}])"), "\"screen\""},
        {Write("long-do.json", bigDo), "unknown action"},
        {Write("newline-field.json", "[{\"frame\": 1, \"do\": \"tap\", \"screen\": [1, 2], \"a\\nb\\nc\": 1}]"),
         "unknown field \"a\\nb\\nc\""},
        {Write("raw-newline.json", "[{\"frame\": 1, \"do\": \"tap\nx\"}]"), "not valid JSON"},
        {Write("too-big.json", "[" + std::string((16u << 20) + 1, ' ') + "]"), "16 MB"},
    };
    for (const auto& [file, mustSay] : cases) ExpectRefused(Game("--headless --input " + file.string()), mustSay);
}

TEST_F(HostileInput, AMissingOrBrokenRequiredAssetEndsTheRunNamingIt) {
    // The assets folder does not exist for this run and is created empty for the next, so the two
    // causes must be told apart by their messages.
    ExpectRefused("--headless --frames 1 --assets " + (dir / "empty").string() + " --data-dir " + (dir / "d").string(),
                  "not found");
    fs::create_directories(dir / "empty");
    ExpectRefused("--headless --frames 1 --assets " + (dir / "empty").string() + " --data-dir " + (dir / "d").string(),
                  "holds no game assets");

    const fs::path assets = dir / "assets";
    // The assets are copied because the steps below delete and overwrite files that other tests
    // read from the original folder.
    fs::copy(INK_TEST_ASSETS, assets, fs::copy_options::recursive);
    const std::string run = "--headless --frames 1 --assets " + assets.string() + " --data-dir " + (dir / "d").string();
    fs::remove(assets / "ui/Win_MainWindow.json");
    ExpectRefused(run, "Win_MainWindow.json is missing");
    Write("assets/ui/Win_MainWindow.json", "{\"kind\": \"prefab\", \"name\": 1e309}");
    ExpectRefused(run, "Win_MainWindow.json is not valid JSON");
    // The good window file is put back first; otherwise the run would stop at it again and never
    // show the refusal for the scene.
    fs::copy_file(fs::path(INK_TEST_ASSETS) / "ui/Win_MainWindow.json", assets / "ui/Win_MainWindow.json",
                  fs::copy_options::overwrite_existing);
    // This is valid JSON with the wrong kind, so the refusal must come from looking at the content
    // and not from the parser.
    Write("assets/Scenes/Main.json", "{\"kind\": \"prefab\"}");
    ExpectRefused(run, "Scenes/Main.json is not a scene");
}

// An asset with an out-of-range number is a malformed asset like any other: the
// game logs it with its path and goes on.
TEST_F(HostileInput, AnAssetWithAnOutOfRangeNumberIsLoggedAndTheRunGoesOn) {
    const fs::path assets = dir / "assets";
    fs::copy(INK_TEST_ASSETS, assets, fs::copy_options::recursive);
    // The same out-of-range number that ends a run in a required window file must here leave the
    // exit code at 0.
    Write("assets/Settings/Physics.json", "{\"solverIterations\": 1e309}");
    RunResult r = RunGame("--headless --frames 3 --assets " + assets.string() + " --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Malformed JSON in " + (assets / "Settings/Physics.json").string()), std::string::npos)
        << r.output;
}

// Keys in the settings file, well-formed or broken, never reach the console, the
// trace, the analytics log or the store.
TEST_F(HostileInput, SettingsSecretsReachNoOutput) {
    const std::string secret = "S3CRET-d0-not-log";
    const fs::path assets = dir / "assets";
    fs::copy(INK_TEST_ASSETS, assets, fs::copy_options::recursive);
    // The first two texts are invalid JSON, through a stray word and a raw newline inside a
    // string, where a parser's error text could quote the key. The third is well-formed with a
    // number where another key belongs, and the fourth puts the secret in three fields at once.
    const std::vector<std::string> settings = {
        "{\"analyticsServiceAndroidSecretKey\": \"" + secret + "\" oops}",
        "{\"analyticsServiceAndroidSecretKey\": \"" + secret + "\n\"}",
        "{\"analyticsServiceAndroidGameKey\": 5, \"analyticsServiceAndroidSecretKey\": \"" + secret + "\"}",
        "{\"analyticsServiceAndroidSecretKey\": \"" + secret + "\", \"analyticsServiceIosSecretKey\": \"" + secret +
            "\", \"analyticsServiceAndroidGameKey\": \"" + secret + "\"}",
    };
    int run = 0;
    for (const std::string& text : settings) {
        SCOPED_TRACE(text);
        Write("assets/SDKBundle/Settings.json", text);
        const fs::path data = dir / ("data" + std::to_string(run));
        // The counter goes up here, after the data folder's name was built, so both names carry
        // the same number and each run starts with no data from the one before.
        const fs::path trace = dir / ("trace" + std::to_string(run++) + ".jsonl");
        RunResult r = RunGame("--headless --frames 120 --assets " + assets.string() + " --data-dir " + data.string() +
                          " --trace " + trace.string());
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find(secret), std::string::npos) << r.output;
        EXPECT_EQ(ReadAll(trace).find(secret), std::string::npos);
        // The files directly inside the data folder are searched as raw bytes, whatever their
        // format.
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(ReadAll(e.path()).find(secret), std::string::npos) << e.path();
    }
}

TEST_F(HostileInput, ATraceThatCannotBeWrittenEndsTheRunWithOneLine) {
    // Opening /dev/full succeeds and writing to it fails for lack of space, so this covers an
    // error during the run. The folder in the second call cannot be opened as a file at all.
    ExpectRefused(Game("--headless --frames 300 --trace /dev/full"), "cannot write the trace file /dev/full");
    ExpectRefused(Game("--headless --frames 3 --trace " + dir.string()), "cannot write the trace file");
}

// A windowed run (SDL's offscreen driver) ends with exit 0, in the sanitizer
// build too: the GL driver's own start-up blocks are not reported as leaks.
TEST_F(HostileInput, AWindowedRunEndsCleanly) {
    // The variables are set through env for this one process, which must come before the binary,
    // hence the false that stops RunGame from adding its own prefix. Leaving out --headless
    // selects the windowed path.
    RunResult r = RunGame("env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(INK_GAME_BINARY) + " " +
                          Game("--frames 20"), false);
    EXPECT_EQ(r.code, 0) << r.output.substr(0, 4000);
}

}  // namespace
