/*
 * Checks the analytics event log and the attribution start through their static calls. Each test
 * points the log at a temporary folder, initialises the service and sends events, then compares up
 * to three results: the JSON lines on disk, the events an observer collected, and the engine log
 * lines caught by a LogCapture. The order matters: an event sent before Initialize is dropped, and
 * a capture counts what is logged during its own life. The services keep process-wide state, so
 * the fixture has to undo it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

using namespace ink;
namespace fs = std::filesystem;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and the
        // final name is read back from tmpl.
        std::string tmpl = (fs::temp_directory_path() / "ink-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The callback holds this, so it must be removed before the fixture is destroyed.
        observer_ = Analytics::AddObserver([this](const AnalyticsEvent& e) { seen_.push_back(e); });
    }
    // Also runs after a test that removed the observer itself, so the id may already be gone. The
    // log is shut down and its folder cleared before the directory is deleted, so the next test
    // does not inherit a path that no longer exists.
    void TearDown() override {
        Analytics::RemoveObserver(observer_);
        Analytics::Shutdown();
        Analytics::SetLogFolder({});
        Attribution::Shutdown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Gives an empty string for a missing file as well as for an empty one.
    std::string FileText() const {
        std::ifstream in(dir_ / "analytics.jsonl");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // parse throws on a line that is not complete JSON, so a torn or blank line fails the calling
    // test.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_ / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir_;
    int observer_ = 0;
    std::vector<AnalyticsEvent> seen_;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndReachObservers) {
    Analytics::SetLogFolder(dir_);
    EXPECT_EQ(Analytics::logFile(), dir_ / "analytics.jsonl");
    Analytics::Initialize({"game-key", "secret-key"});
    Analytics::ProgressionEvent(ProgressionStatus::Start, "1");
    // The levels given are joined with a colon, here to "world:4"; the empty third level adds
    // nothing and 120 is the score.
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "world", "4", {}, 120);
    Analytics::DesignEvent("Shop:Buy", 2.5f);
    Analytics::DesignEvent("Guide:Shown");

    // Flushed per line: readable while the log is still open.
    std::vector<nlohmann::json> lines = FileLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "progression");
    EXPECT_EQ(lines[0]["status"], "Start");
    EXPECT_EQ(lines[0]["progress"], "1");
    // A score that was not passed leaves the key out altogether, so a reader can tell it from a
    // score of 0.
    EXPECT_FALSE(lines[0].contains("score"));
    EXPECT_EQ(lines[1]["status"], "Fail");
    EXPECT_EQ(lines[1]["progress"], "world:4");
    EXPECT_EQ(lines[1]["score"], 120);
    EXPECT_EQ(lines[2]["kind"], "design");
    EXPECT_EQ(lines[2]["name"], "Shop:Buy");
    // 2.5 is exact in binary, so the float sent equals the double parsed from the file.
    EXPECT_EQ(lines[2]["value"], 2.5);
    EXPECT_FALSE(lines[3].contains("value"));
    EXPECT_TRUE(lines[0]["ts"].is_string());

    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[0].kind, AnalyticsEvent::Kind::Progression);
    EXPECT_EQ(seen_[0].status, "Start");
    EXPECT_EQ(seen_[1].progress, "world:4");
    EXPECT_TRUE(seen_[1].hasScore);
    EXPECT_EQ(seen_[2].name, "Shop:Buy");
    EXPECT_EQ(seen_[2].value, 2.5f);
    EXPECT_FALSE(seen_[3].hasValue);

    // The next run appends to the same log; a removed observer hears nothing.
    Analytics::Shutdown();
    Analytics::RemoveObserver(observer_);
    Analytics::Initialize({"game-key", "secret-key"});
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "1");
    // Four lines from the first run plus one from this run; the observer's count stays at four.
    EXPECT_EQ(FileLines().size(), 5u);
    EXPECT_EQ(seen_.size(), 4u);
}

TEST_F(AnalyticsTest, EarlyAndMalformedEventsAreDroppedWithAWarning) {
    Analytics::SetLogFolder(dir_);
    {
        LogCapture log;
        Analytics::ProgressionEvent(ProgressionStatus::Start, "1");
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "Analytics: progression event Start \"1\" dropped: the service is not initialised"));
    }
    Analytics::Initialize({"k", "s"});
    // A fresh capture after Initialize, so the five warnings expected are those of the five calls
    // below, one each.
    LogCapture log;
    Analytics::ProgressionEvent(ProgressionStatus::Start, "");
    // A gap in the levels: the third is given while the second is empty.
    Analytics::ProgressionEvent(ProgressionStatus::Start, "a", "", "c");
    Analytics::DesignEvent("");
    // JSON has no notation for NaN or infinity, so such values must be refused before a line is
    // written.
    Analytics::DesignEvent("Value", std::nanf(""));
    Analytics::DesignEvent("Value", INFINITY);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(FileText(), "");
}

TEST_F(AnalyticsTest, KeysAndTokensAppearInNoLogLineAndNoFile) {
    const std::string gameKey = "gk-3f9a1c", secretKey = "sk-77e0b2", token = "tok-51d8aa";
    // Opened before the keys are handed over, so lines logged while initialising are searched too.
    LogCapture log;
    Analytics::SetLogFolder(dir_);
    Analytics::Initialize({gameKey, secretKey});
    Analytics::ProgressionEvent(ProgressionStatus::Start, "1");
    EXPECT_TRUE(Attribution::Start(token));
    Analytics::Shutdown();
    Analytics::Initialize({"", secretKey});  // the warning about a missing key names no key
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    for (const auto& line : log.lines())
        for (const std::string& secret : {gameKey, secretKey, token})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    // Searches each file in the folder, not just analytics.jsonl.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        std::ifstream in(entry.path());
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const std::string& secret : {gameKey, secretKey, token})
            EXPECT_EQ(text.find(secret), std::string::npos) << entry.path();
    }
}

TEST_F(AnalyticsTest, AnUnwritableLogIsReportedOnceAndObserversStillHear) {
    // A regular file used as a parent folder makes creating the path fail even for root, which
    // permission bits would not.
    std::ofstream(dir_ / "plain-file") << "x";
    fs::path bad = dir_ / "plain-file" / "logs";
    Analytics::SetLogFolder(bad);
    Analytics::Initialize({"k", "s"});
    // The capture begins after Initialize, so the one error must come from sending the events, and
    // the second event must not repeat it.
    LogCapture log;
    Analytics::ProgressionEvent(ProgressionStatus::Start, "1");
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "1");
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines().front().text.find((bad / "analytics.jsonl").string()), std::string::npos);
    EXPECT_EQ(seen_.size(), 2u);
}

// A crash or a full disk in mid-line leaves a torn last line: the next run cuts
// it off (one warning) and the file parses as JSON lines again.
TEST_F(AnalyticsTest, ATornLastLineIsCutOffWhenTheLogIsOpened) {
    const std::string whole = "{\"ts\":\"2024-03-01T12:00:00.000Z\",\"kind\":\"design\",\"name\":\"A\"}\n";
    // Tails of 26 and 5000 bytes; the warning must state the exact number cut off. The long one
    // holds no newline, so the end of the last whole line lies 5000 bytes back.
    for (const std::string& torn : {std::string("{\"ts\":\"2024-03-01T12:00:01"), std::string(5000, 'x')}) {
        SCOPED_TRACE(torn.size());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the log opens the file. Truncating removes the previous round's lines.
        std::ofstream(dir_ / "analytics.jsonl", std::ios::binary | std::ios::trunc) << whole << torn;
        Analytics::SetLogFolder(dir_);
        Analytics::Initialize({"k", "s"});
        LogCapture log;
        Analytics::DesignEvent("B");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.lines().front().text.find(std::to_string(torn.size()) + " bytes"), std::string::npos)
            << log.lines().front().text;
        std::vector<nlohmann::json> lines = FileLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["name"], "A");
        EXPECT_EQ(lines[1]["name"], "B");
        // Closes the log so that the next round opens the rewritten file afresh and has its own
        // tail to cut.
        Analytics::Shutdown();
        Analytics::SetLogFolder({});
    }
}

// A full disk (here /dev/full behind the log's name): one error line, no partial
// line, and the events still reach the observers.
TEST_F(AnalyticsTest, AFailedWriteIsOneErrorLine) {
    // /dev/full can be opened but each write to it fails with ENOSPC, so this reaches the write
    // error rather than the open error.
    fs::create_symlink("/dev/full", dir_ / "analytics.jsonl");
    Analytics::SetLogFolder(dir_);
    Analytics::Initialize({"k", "s"});
    LogCapture log;
    for (int i = 0; i < 3; ++i) Analytics::DesignEvent("E");
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines().front().text.find("No space left"), std::string::npos) << log.lines().front().text;
    EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(AnalyticsTest, AttributionNeedsAToken) {
    LogCapture log;
    EXPECT_FALSE(Attribution::Start("  "));
    // Holds in whatever order the tests run, because TearDown shuts attribution down after a test
    // that started it.
    EXPECT_FALSE(Attribution::IsStarted());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Attribution::Start("token"));
    EXPECT_TRUE(Attribution::IsStarted());
}

}  // namespace
