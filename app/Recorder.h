#pragma once
// --record FILE: writes the pointer input of a run as an input script that
// --input replays. Every press, move and release the game applied in a frame
// becomes a step of that frame ({"frame": f, "do": "down", "screen": [x, y]}),
// in the script's 540x960 screen pixels (origin bottom-left) whatever the window's
// size; a button tapped with the pointer is recorded as the press and release
// that clicked it. The file is written when the run ends.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace inkapp {

class Recorder {
public:
    // False with a reason when the file cannot be written.
    bool Open(const std::string& file, std::string& error);
    // Records the pointer events applied in frame `frame` (call after it ran).
    void AfterFrame(int64_t frame);
    // Writes the script; false with a reason when that fails.
    bool Close(std::string& error);
    size_t steps() const { return steps_.size(); }

private:
    std::string file_;
    nlohmann::ordered_json steps_ = nlohmann::ordered_json::array();
    bool open_ = false;
};

}  // namespace inkapp
