#pragma once
// Scripted input for headless runs and tests: a JSON array of steps
//   {"frame": 12, "do": "down", "screen": [270, 480]}
//   {"time": 1.5, "do": "move", "world": [0, 2.3, -20]}
//   {"frame": 40, "do": "click", "button": "MainWindow/StartBtn"}
// "frame" is the frame index (from 0) at whose start the step takes effect;
// "time" is seconds since the run began, unscaled (it advances while the game is
// paused), the step taking effect on the first frame that reaches it. "do" is
// "down", "move", "up", "tap" (down and up in one frame) at "screen" (pixels of a
// 540x960 screen, origin bottom-left) or "world" (projected through the main
// camera when the step runs) or "at" (a field target, app/FieldTargets.h, looked
// up when the step runs), or "click" on a button by "WindowName/path/to/button",
// or "open" with "window": a window class name, opened through the window manager
//   {"frame": 20, "do": "open", "window": "ShopWindow"}
// "stroke" presses on "from", moves in even steps through the "via" points over
// "frames" frames and releases on "to" (each a target or a world point); every
// move is projected through the camera on its own frame. A target missing when
// its step runs is an error line and the step is skipped.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace inkapp {

struct InputStep {
    enum class Action { Down, Move, Up, Tap, Click, Open, Stroke };
    // A field target ("start:0") or a world point.
    struct Point {
        std::string at;
        ink::Vec3 world{0, 0, 0};
    };
    int index = 0;  // position in the script, from 1, for messages
    std::optional<int64_t> frame;
    std::optional<double> time;
    Action action = Action::Tap;
    std::optional<ink::Vec2> screen;
    std::optional<ink::Vec3> world;
    std::string button;
    std::string window;  // "open"
    std::string at;
    std::vector<Point> path;  // stroke: from, via..., to
    int frames = 0;           // stroke: frames from the press to the release
};

class InputScript {
public:
    // Parses and checks a whole script; on failure returns false with a one-line
    // error naming the step and the field.
    bool Parse(const nlohmann::json& script, std::string& error);
    bool Load(const std::filesystem::path& file, std::string& error);

    // Applies the steps due at the start of the frame `frameIndex`, whose run time
    // (unscaled seconds since the start) will be `runTime`. Call before the frame runs.
    void ApplyDue(int64_t frameIndex, double runTime);
    bool finished() const { return next_ >= steps_.size() && strokes_.empty(); }
    const std::vector<InputStep>& steps() const { return steps_; }

private:
    // A stroke under way: its world path and the frame of its press.
    struct ActiveStroke {
        size_t step;  // index into steps_
        std::vector<ink::Vec3> path;
        int64_t startFrame;
    };
    void Apply(const InputStep& step, int64_t frameIndex);
    void AdvanceStrokes(int64_t frameIndex);
    std::vector<InputStep> steps_;
    std::vector<ActiveStroke> strokes_;
    std::vector<bool> applied_;
    size_t next_ = 0;  // every step before it has been applied
};

}  // namespace inkapp
