/*
 * Collects pointer events in memory as JSON steps and writes them out as one array at the end.
 * Open must succeed first, since AfterFrame and Close do nothing until it has; Close then ends the
 * recording, so a second Close writes nothing.
 */
#include "app/Recorder.h"

#include <fstream>

#include "engine/input/Input.h"

namespace inkapp {

bool Recorder::Open(const std::string& file, std::string& error) {
    // Made (empty) now, so that a bad path stops the run before it starts.
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + file;
        return false;
    }
    file_ = file;
    open_ = true;
    return true;
}

void Recorder::AfterFrame(int64_t frame) {
    if (!open_) return;
    // Scales window pixels to script pixels: in a 1080x1920 window both factors are 0.5, so (300,
    // 800) is stored as (150, 400).
    const float sx = 540.0f / static_cast<float>(ink::Screen::width());
    const float sy = 960.0f / static_cast<float>(ink::Screen::height());
    for (const ink::Input::Event& e : ink::Input::frameEvents()) {
        const char* what = e.kind == ink::Input::EventKind::Down ? "down"
                           : e.kind == ink::Input::EventKind::Move ? "move"
                                                                   : "up";
        // Exact floats: the replay lands where the finger was, to the bit.
        auto px = [](float v) { return static_cast<double>(v); };
        // The JSON library turns a list of string-led pairs into an object, while the two bare
        // numbers stay an array.
        steps_.push_back({{"frame", frame}, {"do", what}, {"screen", {px(e.position.x * sx), px(e.position.y * sy)}}});
    }
}

bool Recorder::Close(std::string& error) {
    if (!open_) return true;
    open_ = false;
    std::ofstream out(file_, std::ios::trunc);
    out << "[\n";
    for (size_t i = 0; i < steps_.size(); ++i) out << "  " << steps_[i].dump() << (i + 1 < steps_.size() ? ",\n" : "\n");
    out << "]\n";
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) {
        error = "cannot write the recording " + file_;
        return false;
    }
    return true;
}

}  // namespace inkapp
