// inklegion: the game binary. Parses the command line, then runs the game in a
// window or headless (see README.md for the options, the trace and input scripts).
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "app/GameSession.h"
#include "app/WindowRunner.h"

namespace {

std::filesystem::path DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    if (fs::is_directory("assets")) return "assets";
    std::error_code ec;
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        // build/<config>/app/inklegion -> the repository's assets folder
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::is_directory(p / "assets")) return p / "assets";
    }
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Ink Legion: draw your army, beat the waves, save the king."};
    cli.set_version_flag("--version", "inklegion 0.1");
    bool headless = false, fullscreen = false;
    int64_t frames = -1;
    double seconds = -1;
    uint64_t seed = 1;
    std::string dataDir, assets, traceFile, inputFile, screenshot;
    int snapshotEvery = 0;
    int64_t atFrame = -1;
    double atTime = -1;
    cli.add_flag("--headless", headless, "Run without a window: fixed frame time of 1/60 s, no display needed");
    cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", seconds, "Stop after S seconds of run time")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--data-dir", dataDir, "Folder of the persistent store (default: the per-user data folder)");
    cli.add_option("--assets", assets, "The assets folder");
    cli.add_option("--trace", traceFile, "Write the trace (JSON lines) to FILE");
    cli.add_option("--input", inputFile, "Replay the input script FILE");
    cli.add_option("--snapshot-every", snapshotEvery, "Add a state snapshot to the trace every N frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshot, "Save a PNG of the window to FILE (with --at-frame or --at-time)");
    cli.add_option("--at-frame", atFrame, "Frame at which --screenshot is taken")->check(CLI::NonNegativeNumber);
    cli.add_option("--at-time", atTime, "Run time in seconds at which --screenshot is taken")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--fullscreen", fullscreen, "Open the window full screen");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "inklegion: %s (see --help)\n", e.what());
        return 2;
    }
    if (!screenshot.empty() && headless) {
        std::fprintf(stderr, "inklegion: --screenshot needs a window; drop --headless\n");
        return 2;
    }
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
            if (!script.Load(inputFile, error)) {
                std::fprintf(stderr, "inklegion: %s\n", error.c_str());
                return 2;
            }
            options.input = std::move(script);
        }
        if (!std::filesystem::is_directory(options.assets)) {
            std::fprintf(stderr, "inklegion: assets folder %s not found (use --assets DIR)\n",
                         options.assets.string().c_str());
            return 2;
        }

        if (seconds >= 0) {
            int64_t fromSeconds = static_cast<int64_t>(seconds * 60.0 + 0.5);
            frames = frames < 0 ? fromSeconds : std::min(frames, fromSeconds);
        }

        if (headless) {
            inkapp::GameSession session;
            std::string error;
            if (!session.Boot(options, error)) {
                std::fprintf(stderr, "inklegion: %s\n", error.c_str());
                return 2;
            }
            // Headless runs without a frame limit stop when the input script is done,
            // or after one minute of game time.
            int64_t limit = frames >= 0 ? frames : 3600;
            for (int64_t f = 0; f < limit; ++f) session.Step(inkapp::GameSession::kHeadlessFrameTime);
            session.Finish();
            return 0;
        }

        inkapp::WindowRunOptions w;
        w.fullscreen = fullscreen;
        w.frames = frames;
        w.screenshot = screenshot;
        w.atFrame = atFrame;
        w.atTime = atTime;
        return inkapp::RunWindowed(options, w);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "inklegion: internal error: %s\n", ex.what());
        return 1;
    }
}
