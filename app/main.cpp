// inklegion: the game binary. Parses the command line, then runs the game in a
// window or headless (see README.md for the options, the trace and input scripts).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/Recorder.h"
#include "app/SoakStats.h"
#include "app/OneLine.h"
#include "app/RequiredAssets.h"
#include "app/StoreTool.h"
#include "app/WindowRunner.h"
#include "engine/store/Store.h"

namespace {

// Looks in the working directory first, then in each folder above the executable, stopping short
// of the root. For /src/build/debug/app/inklegion it tries /src/build/debug/app, /src/build/debug,
// /src/build and then /src. When nothing is found it still returns "assets", which main then
// refuses as not found.
std::filesystem::path DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    if (fs::is_directory("assets")) return "assets";
    std::error_code ec;
    // A bare program name found through PATH is resolved against the working directory and usually
    // fails here; the error code keeps that from throwing and skips the walk.
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        // build/<config>/app/inklegion -> the repository's assets folder
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::is_directory(p / "assets")) return p / "assets";
    }
    return "assets";
}

// Command-line numbers are read strictly: decimal digits only (no sign, no
// hexadecimal, no exponent for counts), nothing after them, and within range.
bool ParseCount(const std::string& text, uint64_t max, uint64_t& out) {
    // from_chars takes no leading blanks or plus sign, and stops at the first other character, so
    // "12x" leaves p short of end. On false, out may already hold the number: "17" with a max of
    // 16 stores 17 and then fails, so callers must not use it.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out, 10);
    return !text.empty() && text[0] != '-' && ec == std::errc() && p == end && out <= max;
}
// Unlike counts, seconds may have a fraction or an exponent ("1e3" is 1000). from_chars also reads
// "inf" and "nan", which is why the finite check is needed.
bool ParseSeconds(const std::string& text, double max, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end && std::isfinite(out) && out >= 0 && out <= max;
}

// Prints the reason and returns exit code 2, so a caller can refuse and leave in one return
// statement.
int Refuse(const std::string& what) {
    std::fprintf(stderr, "inklegion: %s\n", inkapp::OneLine(what, 1000).c_str());
    return 2;
}

}  // namespace

// Works in stages: the store tool is split off first, then options are parsed as text, checked and
// converted, and only then are files opened and the run started. Refused arguments and files exit
// 2; a stuck level or an escaped exception exits 1.
int main(int argc, char** argv) {
    // `inklegion [--data-dir DIR] store ...` is the store tool, not a run.
    {
        // Index of the argument that must be the word store. For `inklegion --data-dir /tmp/d
        // store list` it becomes 3 and the tool gets just "list". If another word stands there,
        // storeDir is dropped and the full parser reads the arguments afresh.
        int at = 1;
        std::string storeDir;
        // The 11 skips the length of "--data-dir=", leaving the folder.
        if (argc > 2 && std::string(argv[1]) == "--data-dir") storeDir = argv[2], at = 3;
        else if (argc > 1 && std::string(argv[1]).rfind("--data-dir=", 0) == 0) storeDir = argv[1] + 11, at = 2;
        if (argc > at && std::string(argv[at]) == "store") {
            try {
                std::vector<std::string> args(argv + at + 1, argv + argc);
                return inkapp::RunStoreTool(args, storeDir.empty() ? ink::Store::DefaultDataDir()
                                                                   : std::filesystem::path(storeDir));
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "inklegion: internal error: %s\n", inkapp::OneLine(ex.what(), 1000).c_str());
                return 1;
            }
        }
    }
    CLI::App cli{"Ink Legion: draw your army, beat the waves, save the king."};
    cli.set_version_flag("--version", "inklegion 0.1");
    bool headless = false, fullscreen = false;
    // Numeric options are taken as text so that ParseCount and ParseSeconds judge them; an empty
    // text counts as not given.
    std::string framesText, secondsText, seedText, snapshotText, atFrameText, atTimeText;
    std::string dataDir, assets, traceFile, inputFile, screenshot;
    cli.add_flag("--headless", headless, "Run without a window: fixed frame time of 1/60 s, no display needed");
    cli.add_option("--frames", framesText, "Stop after N frames");
    cli.add_option("--seconds", secondsText, "Stop after S seconds of run time");
    cli.add_option("--seed", seedText, "Seed of the game's random numbers (0 to 2^64-1, default 1)");
    cli.add_option("--data-dir", dataDir, "Folder of the persistent store (default: the per-user data folder)");
    cli.add_option("--assets", assets, "The assets folder");
    cli.add_option("--trace", traceFile, "Write the trace (JSON lines) to FILE");
    cli.add_option("--input", inputFile, "Replay the input script FILE");
    cli.add_option("--snapshot-every", snapshotText, "Add a state snapshot to the trace every N frames");
    cli.add_option("--screenshot", screenshot, "Save a PNG of the window to FILE (with --at-frame or --at-time)");
    cli.add_option("--at-frame", atFrameText, "Frame at which --screenshot is taken");
    cli.add_option("--at-time", atTimeText, "Run time in seconds at which --screenshot is taken");
    cli.add_flag("--fullscreen", fullscreen, "Open the window full screen");
    bool fixedStep = false;
    std::string speedText;
    cli.add_flag("--fixed-step", fixedStep,
                 "Windowed: step the game 1/60 s every frame, as headless runs do, whatever the frame took");
    cli.add_option("--speed", speedText,
                   "Windowed: run N frames of 1/60 s for each frame drawn (1 to 16; implies --fixed-step)");
    bool autoplay = false;
    std::string levelsText, reportFile;
    cli.add_flag("--autoplay", autoplay, "Let the built-in player play (see --levels)");
    cli.add_option("--levels", levelsText, "Levels the built-in player plays, then the run ends (default 1)");
    cli.add_option("--report", reportFile, "With --autoplay: write a JSON report of every level to FILE");
    std::string recordFile, statsText;
    cli.add_option("--record", recordFile, "Write the run's pointer input to FILE as an input script");
    cli.add_option("--stats-every", statsText,
                   "With --autoplay: print resident memory and pool sizes after every N levels");

    // Help and version requests are thrown as subclasses of ParseError, so they must be caught
    // before it, or --help would be refused with exit code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(std::string(e.what()) + " (see --help)");
    }

    // Frame counts stay below 2^63; run times are limited so that their frame
    // count (60 a second) does too.
    constexpr uint64_t kMaxFrames = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // At 60 frames a second this is 9e18 frames, just under 2^63 (about 9.22e18), so the rounding
    // to int64_t further down cannot overflow.
    constexpr double kMaxSeconds = 1.5e17;
    auto badNumber = [](const char* option, const std::string& text, const char* expected) {
        return Refuse(std::string(option) + ": expected " + expected + ", got \"" + inkapp::OneLine(text) +
                      "\" (see --help)");
    };
    // -1 stands for not given; the parsers accept no value below 0, so the two cannot be confused.
    int64_t frames = -1, atFrame = -1;
    double seconds = -1, atTime = -1;
    uint64_t seed = 1;
    int snapshotEvery = 0;
    // Shared scratch for the counts; each is copied to its own variable only after its range
    // check, which also makes the narrowing casts fit.
    uint64_t n = 0;
    if (!framesText.empty()) {
        if (!ParseCount(framesText, kMaxFrames, n)) return badNumber("--frames", framesText, "a frame count 0 to 2^63-1");
        frames = static_cast<int64_t>(n);
    }
    if (!atFrameText.empty()) {
        if (!ParseCount(atFrameText, kMaxFrames, n))
            return badNumber("--at-frame", atFrameText, "a frame number 0 to 2^63-1");
        atFrame = static_cast<int64_t>(n);
    }
    if (!snapshotText.empty()) {
        if (!ParseCount(snapshotText, static_cast<uint64_t>(std::numeric_limits<int>::max()), n))
            return badNumber("--snapshot-every", snapshotText, "a frame count 0 to 2^31-1");
        snapshotEvery = static_cast<int>(n);
    }
    if (!seedText.empty() && !ParseCount(seedText, std::numeric_limits<uint64_t>::max(), seed))
        return badNumber("--seed", seedText, "a whole number 0 to 2^64-1");
    if (!secondsText.empty() && !ParseSeconds(secondsText, kMaxSeconds, seconds))
        return badNumber("--seconds", secondsText, "seconds, a finite number 0 or more");
    if (!atTimeText.empty() && !ParseSeconds(atTimeText, kMaxSeconds, atTime))
        return badNumber("--at-time", atTimeText, "seconds, a finite number 0 or more");

    int levels = 1;
    if (!levelsText.empty()) {
        // ParseCount has only an upper limit, so zero is ruled out separately.
        if (!ParseCount(levelsText, 1000000, n) || n == 0)
            return badNumber("--levels", levelsText, "a level count 1 to 1000000");
        levels = static_cast<int>(n);
    }
    int statsEvery = 0;
    if (!statsText.empty()) {
        if (!ParseCount(statsText, 1000000, n) || n == 0)
            return badNumber("--stats-every", statsText, "a level count 1 to 1000000");
        statsEvery = static_cast<int>(n);
    }
    int speed = 1;
    if (!speedText.empty()) {
        if (!ParseCount(speedText, 16, n) || n == 0) return badNumber("--speed", speedText, "a frame count 1 to 16");
        speed = static_cast<int>(n);
        // Giving the option turns on fixed steps even when N is 1.
        fixedStep = true;
    }
    // Tests the text, not the value, so an explicit --speed 1 is refused as well.
    if (!speedText.empty() && headless) return Refuse("--speed needs a window; headless runs go as fast as they can");
    if (!autoplay && !statsText.empty()) return Refuse("--stats-every needs --autoplay");
    // When both options are given without --autoplay, the message names --levels.
    if (!autoplay && (!levelsText.empty() || !reportFile.empty()))
        return Refuse(std::string(levelsText.empty() ? "--report" : "--levels") + " needs --autoplay");
    if (!screenshot.empty() && headless) return Refuse("--screenshot needs a window; drop --headless");
    // With no moment given, the picture is taken once more than 120 game frames have run, about
    // two seconds at 60 a second.
    if (!screenshot.empty() && atFrame < 0 && atTime < 0) atFrame = 120;

    try {
        inkapp::SessionOptions options;
        options.assets = assets.empty() ? DefaultAssets(argv[0]) : std::filesystem::path(assets);
        options.dataDir = dataDir;
        options.seed = seed;
        options.traceFile = traceFile;
        options.snapshotEvery = snapshotEvery;
        options.headless = headless;
        if (!inputFile.empty()) {
            inkapp::InputScript script;
            std::string error;
            if (!script.Load(inputFile, error)) return Refuse(error);
            options.input = std::move(script);
        }
        // Also catches the fallback of DefaultAssets. The asset checks come before the report is
        // opened, so a missing folder does not empty an earlier report.
        if (!std::filesystem::is_directory(options.assets))
            return Refuse("assets folder " + options.assets.string() + " not found (use --assets DIR)");
        if (std::string error; !inkapp::CheckRequiredAssets(options.assets, options.firstScene, error))
            return Refuse(error);

        // options holds only a raw pointer to the player, and likewise to the recorder below; both
        // are declared outside the session's scope so that they outlive it.
        std::unique_ptr<inkapp::AutoPlayer> player;
        if (autoplay) {
            player = std::make_unique<inkapp::AutoPlayer>(levels);
            options.player = player.get();
        }
        inkapp::Recorder recorder;
        if (!recordFile.empty()) {
            std::string error;
            if (!recorder.Open(recordFile, error)) return Refuse(error);
            options.recorder = &recorder;
        }
        // The report is written once the run ends; a file that cannot be had is
        // refused before the run starts.
        std::ofstream report;
        if (!reportFile.empty()) {
            // Opening truncates, so the file stays empty until finishReport fills it.
            report.open(reportFile, std::ios::trunc);
            if (!report) return Refuse("cannot write the report file " + reportFile);
        }
        // Shared ending of headless and desktop runs. The recorder is closed first, with or
        // without a player, and Close is called even when no recording was opened. A run without a
        // player has nothing more to report.
        auto finishReport = [&]() -> int {
            if (std::string error; !recorder.Close(error)) return Refuse(error);
            if (!player) return 0;
            std::fputs(inkapp::ReportTable(player->records()).c_str(), stdout);
            if (!reportFile.empty()) {
                report << inkapp::ReportJson(player->records()).dump(2) << "\n";
                // Closing pushes out buffered data, so the check after it also sees a write that
                // fails only at that point, such as on a full disk.
                report.close();
                if (!report) return Refuse("cannot write the report file " + reportFile);
            }
            return 0;
        };

        // Seconds become frames and the smaller limit wins: 2.5 seconds is 150 frames, but with
        // --frames 100 the run stops at 100. Zero seconds gives a limit of zero, not an unlimited
        // run.
        if (seconds >= 0) {
            int64_t fromSeconds = std::llround(seconds * 60.0);
            frames = frames < 0 ? fromSeconds : std::min(frames, fromSeconds);
        }

        if (headless) {
            inkapp::GameSession session;
            std::string error;
            if (!session.Boot(options, error)) return Refuse(error);
            // Headless runs without a frame limit stop after one minute of game
            // time, or when the built-in player has played its levels (ten minutes
            // of game time a level at most). A trace that cannot be written ends the run.
            int64_t limit = frames >= 0 ? frames : player ? std::numeric_limits<int64_t>::max() : 3600;
            // Number of finished levels when the last statistics line was printed. With
            // --stats-every 5 the lines come at 5 and 10 levels; the next one is counted from the
            // size actually seen.
            size_t statsAt = 0;
            for (int64_t f = 0; f < limit && !session.trace().failed() && !(player && player->done()); ++f) {
                // Checked before the next step. The trace and the report are still finished, so
                // the levels played so far can be read, and the exit code is 1 whatever
                // finishReport returns.
                if (player && player->stuck()) {
                    session.Finish();
                    session.trace().Close();
                    finishReport();
                    std::fprintf(stderr, "inklegion: error: level %d did not end in ten minutes of game time\n",
                                 player->levelCounter());
                    return 1;
                }
                session.Step(inkapp::GameSession::kHeadlessFrameTime);
                if (statsEvery > 0 && player->records().size() >= statsAt + static_cast<size_t>(statsEvery)) {
                    statsAt = player->records().size();
                    std::fputs(inkapp::SoakStatsLine(statsAt).c_str(), stdout);
                    // Shows the line while the run goes on, even when the output is piped and
                    // buffered.
                    std::fflush(stdout);
                }
            }
            // Finish comes before Close because the final snapshot still has to go into the trace.
            session.Finish();
            if (!session.trace().Close()) return Refuse(session.trace().error());
            return finishReport();
        }

        inkapp::WindowRunOptions w;
        w.fullscreen = fullscreen;
        w.fixedStep = fixedStep;
        w.speed = speed;
        w.frames = frames;
        w.screenshot = screenshot;
        w.atFrame = atFrame;
        w.atTime = atTime;
        int code = inkapp::RunWindowed(options, w);
        // The report is written even when the window run went wrong, but the run's own code wins:
        // a failed screenshot (1) with a good report (0) exits 1.
        int reportCode = finishReport();
        return code != 0 ? code : reportCode;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inklegion: internal error: %s\n", inkapp::OneLine(ex.what(), 1000).c_str());
        return 1;
    }
}
