#pragma once
// The built-in player: plays levels as a person would, from what is on the
// screen and through the pointer only. Each frame (before the frame runs) it
// looks at the game's screen: on the main screen it taps the start button, on a
// result screen the next (or replay) button, both found by hit-testing the
// screen where a player would look for them; in battle, once a layout of start
// points has stood still for a moment, it draws one stroke from one start point
// to the other through the helpful gates (x2, +10, +5) and the coins, going
// round the harmful ones (halve, -10) by their drawn size plus the spread of
// the soldiers standing on the line (see StrokePlan); an army of 100 or more
// passes the x2 gate by too. Every touch is a press, moves and a release queued
// on the input like the mouse's.
//
// It keeps a record of every level it finishes (see LevelRecord) for the report.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "src/framework/SendType.h"

namespace inkapp {

struct LevelRecord {
    int layout = 0;
    int levelCounter = 0;
    bool won = false;
    int gold = 0;            // gold held when the level ended
    int soldiersDrawn = 0;   // soldiers added to the army over the level
    int peakArmy = 0;
    int enemiesKilled = 0;
    float kingHP = 0;        // the king's health when last seen
    int bossRams = 0;
    double duration = 0;     // game seconds from the battle's start to the result
};

class AutoPlayer {
public:
    explicit AutoPlayer(int levels) : levels_(levels) {}
    // Looks at the screen and queues this frame's pointer events.
    void BeforeFrame(int64_t frame);
    // Every message posted on the bus (for the record's counters).
    void OnMessage(SendType type);
    bool done() const { return static_cast<int>(records_.size()) >= levels_; }
    // A level that has gone on for ten minutes of game time without a result.
    bool stuck() const { return inLevel_ && ink::Time::time() - levelStart_ > 600.0; }
    int levelCounter() const { return current_.levelCounter; }
    const std::vector<LevelRecord>& records() const { return records_; }

private:
    enum class Touch { None, Pressed, Stroking };
    void PlayBattle(int64_t frame);
    bool TapButton(const char* const* names, int64_t frame);
    void FinishLevel();

    int levels_;
    std::vector<LevelRecord> records_;
    LevelRecord current_;
    bool inLevel_ = false;
    double levelStart_ = 0;
    int lastArmy_ = 0;
    int64_t stateSince_ = 0;
    int stateSeen_ = -1;
    // Touch under way: a tap's release is due, or a stroke is being drawn.
    Touch touch_ = Touch::None;
    ink::Vec2 tapAt_{0, 0};
    std::vector<ink::Vec3> stroke_;
    int64_t strokeStart_ = 0;
    int strokeFrames_ = 60;
    // The layout last drawn on and the one being watched.
    std::vector<ink::Vec3> drawnLayout_, seenLayout_;
    int64_t seenSince_ = 0;
    int64_t strokeEnd_ = 0;
    int armyAtStroke_ = 0;
    int retries_ = 0;
    std::vector<ink::Vec3> retriedLayout_;
};

// The report: JSON per level and a short text table.
nlohmann::ordered_json ReportJson(const std::vector<LevelRecord>& records);
std::string ReportTable(const std::vector<LevelRecord>& records);

}  // namespace inkapp
