/*
 * Owns a game session and the folder its store lives in. Construction picks the folder, fills the
 * session options, parses an optional input script and boots; stepping then advances the game and
 * drops the guide's handlers when the guide exists, unless the guide was asked for. The trace kept
 * in memory is what the query methods filter. The session has to end before its folder is deleted.
 */
#include "tests/src/harness/GameHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include "src/ui/GuideMgr.h"

namespace inktest {
namespace {
std::filesystem::path FreshDir() {
    // The process id keeps parallel test programs apart, and the counter keeps harnesses within
    // one program apart.
    static std::atomic<int> n{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("inklegion-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

// Asking for the guide starts guideOff_ at true, so Step takes its direct path and never clears
// the handlers.
GameHarness::GameHarness(const Options& options)
    : guideOff_(options.firstPlayGuide), session_(std::make_unique<inkapp::GameSession>()) {
    if (options.dataDir.empty()) {
        dataDir_ = FreshDir();
        ownsDataDir_ = true;
    } else {
        // A folder given by the caller is not owned and stays after destruction, so a later
        // harness can boot on the same data.
        dataDir_ = options.dataDir;
    }
    inkapp::SessionOptions s;
    s.assets = INK_TEST_ASSETS;
    s.dataDir = dataDir_;
    s.seed = options.seed;
    s.traceInMemory = true;
    if (!options.inputScript.is_null()) {
        inkapp::InputScript script;
        std::string error;
        if (!script.Parse(options.inputScript, error)) ADD_FAILURE() << "input script: " << error;
        s.input = std::move(script);
    }
    std::string error;
    if (!session_->Boot(s, error)) ADD_FAILURE() << "boot failed: " << error;
}

// Frame by frame until the guide's handlers are gone: start-up registers them in
// the first frame, and a scripted start may reach FirstGuide a few frames later.
void GameHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (guideOff_) {
            // The remaining frames go in one call: with 5 frames and the guide dropped after the
            // first, i is 1 and 4 are left.
            session_->StepFrames(frames - i);
            return;
        }
        session_->StepFrames(1);
        if (GuideMgr::HasInstance()) {
            GuideMgr::Instance().ClearMsg();
            guideOff_ = true;
        }
    }
}

GameHarness::~GameHarness() {
    session_.reset();  // closes the store before its folder goes
    if (ownsDataDir_) {
        // The overload with an error code keeps a failed deletion from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

std::vector<nlohmann::ordered_json> GameHarness::Lines(const std::string& ev) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& l : trace())
        if (l.value("ev", "") == ev) out.push_back(l);
    return out;
}

std::vector<std::string> GameHarness::MessageIds() const {
    std::vector<std::string> ids;
    for (const auto& l : Lines("msg")) ids.push_back(l["id"].get<std::string>());
    return ids;
}

}  // namespace inktest
