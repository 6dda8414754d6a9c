/*
 * Reads a script of timed pointer and window actions and plays it into the game's input, frame by
 * frame. Load reads the file and hands the JSON to Parse, which checks every step before anything
 * runs. ApplyDue then moves the strokes under way and passes each newly due step to Apply, which
 * finds its point and queues the events. Targets are looked up only when their step runs, so a
 * name may be written before its object exists. Steps stay in place after parsing, because the
 * applied flags and the running strokes refer to them by index.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/FieldTargets.h"
#include "app/OneLine.h"
#include "app/Platform.h"
#include "app/Polyline.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"

namespace inkapp {
namespace {

bool IsNumber(const nlohmann::json& j) { return j.is_number(); }

// A coordinate must fit a float: a larger double would not convert.
bool ReadVec(const nlohmann::json& j, size_t n, float* out) {
    // The length must match exactly. On a later failure `out` may already be partly written, so
    // callers use it only after true.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!IsNumber(j[i])) return false;
        double d = j[i].get<double>();
        // Written as a negated <= so that NaN is refused too; 1e39 fails because a float ends near
        // 3.4e38.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Scripts are small; a larger file is refused before it is read.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

const std::string kTargetShape =
    "expected \"start:N\", \"coin:N\" or \"gate:\" with Multiplication, Halve, Plus5, Plus10 or Subtract10";
const std::string kPointShape = "expected a target (\"start:N\", \"coin:N\", \"gate:TAG\") or [x, y, z]";
constexpr int64_t kMaxStrokeFrames = 36000;  // ten minutes at 60 frames a second

// A stroke point: a target name or a world point.
bool ReadPoint(const nlohmann::json& j, InputStep::Point& p) {
    // Parse reuses one point for a whole path, so a target name left from the previous entry must
    // be cleared: Resolve would prefer it to the new world position.
    p = {};
    if (j.is_string()) {
        p.at = j.get<std::string>();
        return IsFieldTargetName(p.at);
    }
    float v[3];
    if (!ReadVec(j, 3, v)) return false;
    p.world = ink::Vec3(v[0], v[1], v[2]);
    return true;
}

}  // namespace

// Stops at the first bad step and names it by its place in the array, counted from 1. The script
// may be run only after this returns true, since the applied flags are sized at the very end.
bool InputScript::Parse(const nlohmann::json& script, std::string& error) {
    steps_.clear();
    strokes_.clear();
    next_ = 0;
    if (!script.is_array()) {
        error = "the script must be a JSON array of steps";
        return false;
    }
    int index = 0;
    for (const auto& j : script) {
        ++index;
        auto fail = [&](const std::string& what) {
            error = "step " + std::to_string(index) + ": " + what;
            return false;
        };
        if (!j.is_object()) return fail("is not an object");
        // Unknown fields are refused rather than ignored, so a misspelt "frmes" is reported by
        // name.
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* known[] = {"frame", "time", "do", "screen", "world", "button", "window",
                                          "at", "from", "via", "to", "frames"};
            if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
                return fail("unknown field \"" + OneLine(it.key()) + "\"");
        }
        InputStep s;
        s.index = index;
        bool hasFrame = j.contains("frame"), hasTime = j.contains("time");
        // Equal flags mean both fields or neither were given; ApplyDue relies on exactly one being
        // set.
        if (hasFrame == hasTime) return fail("needs exactly one of \"frame\" and \"time\"");
        if (hasFrame) {
            // The type is tested before the value is read, as get would throw on a string. A
            // number written 12.0 is not an integer here and is refused.
            if (!j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
                return fail("field \"frame\": expected a frame number 0 or more");
            s.frame = j["frame"].get<int64_t>();
        } else {
            if (!IsNumber(j["time"]) || j["time"].get<double>() < 0)
                return fail("field \"time\": expected seconds 0 or more");
            s.time = j["time"].get<double>();
        }
        if (!j.contains("do") || !j["do"].is_string())
            return fail("field \"do\": expected \"down\", \"move\", \"up\", \"tap\", \"click\", \"open\" or \"stroke\"");
        std::string action = j["do"].get<std::string>();
        if (action == "down") s.action = InputStep::Action::Down;
        else if (action == "move") s.action = InputStep::Action::Move;
        else if (action == "up") s.action = InputStep::Action::Up;
        else if (action == "tap") s.action = InputStep::Action::Tap;
        else if (action == "click") s.action = InputStep::Action::Click;
        else if (action == "open") s.action = InputStep::Action::Open;
        else if (action == "stroke") s.action = InputStep::Action::Stroke;
        else return fail("field \"do\": unknown action \"" + OneLine(action) + "\"");

        // The fields that only a stroke has are refused once here for all the other actions, so
        // the branches below need not look for them.
        const bool isStroke = s.action == InputStep::Action::Stroke;
        for (const char* f : {"from", "via", "to", "frames"})
            if (!isStroke && j.contains(f)) return fail("field \"" + std::string(f) + "\" belongs to a stroke");
        if (s.action == InputStep::Action::Open) {
            if (!j.contains("window") || !j["window"].is_string() || j["window"].get<std::string>().empty())
                return fail("field \"window\": expected a window class name such as \"ShopWindow\"");
            s.window = j["window"].get<std::string>();
            if (j.contains("screen") || j.contains("world") || j.contains("button") || j.contains("at"))
                return fail("an open names a window, not a point or a button");
        } else if (s.action == InputStep::Action::Click) {
            if (!j.contains("button") || !j["button"].is_string())
                return fail("field \"button\": expected \"WindowName/path/to/button\"");
            s.button = j["button"].get<std::string>();
            // The slash must have text on both sides: "ShopWindow/btnClose" passes, "ShopWindow/"
            // does not. An empty string already fails the first test, so front and back are not
            // reached on it.
            if (s.button.find('/') == std::string::npos || s.button.front() == '/' || s.button.back() == '/')
                return fail("field \"button\": expected \"WindowName/path/to/button\"");
            if (j.contains("screen") || j.contains("world") || j.contains("at"))
                return fail("a click names a button, not a point");
            if (j.contains("window")) return fail("field \"window\" belongs to an open");
        } else if (isStroke) {
            if (j.contains("screen") || j.contains("world") || j.contains("at") || j.contains("button") ||
                j.contains("window"))
                return fail("a stroke runs \"from\" \"via\" \"to\", not at one point");
            // The path is built in drawing order, from, via, to, and so has at least two points;
            // "via" may be absent or empty.
            InputStep::Point p;
            if (!j.contains("from") || !ReadPoint(j["from"], p)) return fail("field \"from\": " + kPointShape);
            s.path.push_back(p);
            if (j.contains("via")) {
                if (!j["via"].is_array()) return fail("field \"via\": expected a list of points");
                for (size_t k = 0; k < j["via"].size(); ++k) {
                    if (!ReadPoint(j["via"][k], p))
                        return fail("field \"via\" entry " + std::to_string(k + 1) + ": " + kPointShape);
                    s.path.push_back(p);
                }
            }
            if (!j.contains("to") || !ReadPoint(j["to"], p)) return fail("field \"to\": " + kPointShape);
            s.path.push_back(p);
            // The upper limit is tested on 64 bits before the value is narrowed to int below. The
            // lower limit of 1 matters because AdvanceStrokes divides by the frame count.
            if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int64_t>() < 1 ||
                j["frames"].get<int64_t>() > kMaxStrokeFrames)
                return fail("field \"frames\": expected a frame count from 1 to " + std::to_string(kMaxStrokeFrames));
            s.frames = j["frames"].get<int>();
        } else {
            // The flags add up as 0 or 1 each: "screen" together with "at" gives 2 and is refused,
            // and so is a step with none, which gives 0.
            int given = j.contains("screen") + j.contains("world") + j.contains("at");
            if (given != 1) return fail("needs exactly one of \"screen\", \"world\" and \"at\"");
            if (j.contains("screen")) {
                float v[2];
                if (!ReadVec(j["screen"], 2, v)) return fail("field \"screen\": expected [x, y]");
                s.screen = ink::Vec2(v[0], v[1]);
            } else if (j.contains("world")) {
                float v[3];
                if (!ReadVec(j["world"], 3, v)) return fail("field \"world\": expected [x, y, z]");
                s.world = ink::Vec3(v[0], v[1], v[2]);
            } else {
                if (!j["at"].is_string() || !IsFieldTargetName(j["at"].get<std::string>()))
                    return fail("field \"at\": " + kTargetShape);
                s.at = j["at"].get<std::string>();
            }
            if (j.contains("button")) return fail("field \"button\" belongs to a click");
            if (j.contains("window")) return fail("field \"window\" belongs to an open");
        }
        steps_.push_back(std::move(s));
    }
    // One flag per step at the same index. Parsing again clears them all, so a reloaded script
    // plays from its start.
    applied_.assign(steps_.size(), false);
    return true;
}

// Each failure comes back as one message with the file's name in it, and Parse's reason, if any,
// follows that name.
bool InputScript::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read input script " + file.string() +
                (std::filesystem::is_directory(file, ec) ? ": it is a folder" : "");
        return false;
    }
    // If the size cannot be read, this test is passed over and the one after reading decides.
    if (std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxScriptBytes) {
        error = "input script " + file.string() + " is " + std::to_string(size) + " bytes, more than the " +
                std::to_string(kMaxScriptBytes >> 20) + " MB a script may have";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    // The size is tested again on the text itself, since the file may have grown after the first
    // look. An empty file gets through here and is refused by the JSON parser.
    if (!in || text.size() > kMaxScriptBytes) {
        error = "cannot read input script " + file.string();
        return false;
    }
    nlohmann::json j;
    // The parser reports bad text by throwing; the exception ends here, so callers see only false
    // and the message.
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& ex) {
        error = "input script " + file.string() + " is not valid JSON: " + ink::Resources::DescribeJsonError(ex);
        return false;
    }
    std::string why;
    if (!Parse(j, why)) {
        error = "input script " + file.string() + ": " + why;
        return false;
    }
    return true;
}

void InputScript::ApplyDue(int64_t frameIndex, double runTime) {
    // Strokes begun on earlier frames move on first; then each step runs once, on
    // the first frame it is due; steps due on the same frame run in the written order.
    AdvanceStrokes(frameIndex);
    // The scan does not stop at a step that is not due, because steps may be out of order and may
    // mix frames with times. With steps at frames 50 and 10, the second runs at 10 while next_
    // stays at 0; after frame 50 it moves to 2.
    for (size_t i = next_; i < steps_.size(); ++i) {
        const InputStep& s = steps_[i];
        if (applied_[i]) continue;
        // A step whose moment was passed over still runs, late. The small allowance covers
        // rounding in the summed run time, so a step does not slip a frame over a tiny difference.
        bool due = s.frame ? *s.frame <= frameIndex : *s.time <= runTime + 1e-9;
        if (!due) continue;
        // Marked before it is applied, so a step that fails logs its error once and is not tried
        // again on the next frame.
        applied_[i] = true;
        Apply(s, frameIndex);
    }
    while (next_ < steps_.size() && applied_[next_]) ++next_;
}

namespace {

void StepError(const InputStep& s, const std::string& error) {
    ink::Log::Error("input script step " + std::to_string(s.index) + ": " + error);
}

// The world point a stroke or step names, looked up now.
bool Resolve(const InputStep::Point& p, ink::Vec3& world, std::string& error) {
    // Accepted target names contain a colon, so an empty name means that the point was written as
    // coordinates.
    if (p.at.empty()) {
        world = p.world;
        return true;
    }
    return FieldTargetPosition(p.at, world, error);
}

}  // namespace

// Moves each running stroke to where it should be at this frame. The place is worked out from the
// start frame, not from a count of calls, so a skipped frame does not make the stroke last longer.
void InputScript::AdvanceStrokes(int64_t frameIndex) {
    using ink::Input;
    for (size_t i = 0; i < strokes_.size();) {
        ActiveStroke& a = strokes_[i];
        const InputStep& s = steps_[a.step];
        const int64_t k = frameIndex - a.startFrame;
        // On the frame of its press a stroke has nothing to move yet; ApplyDue calls this before
        // it starts new strokes, so the first move comes a frame later.
        if (k <= 0) {
            ++i;
            continue;
        }
        // A stroke of 4 frames pressed at frame 10 is at 1/4, 2/4 and 3/4 on frames 11 to 13; on
        // frame 14 it goes to the last point itself, free of rounding, and lifts there.
        const bool last = k >= s.frames;
        ink::Vec3 world = last ? a.path.back() : PointAlong(a.path, static_cast<float>(k) / static_cast<float>(s.frames));
        ink::Vec2 p;
        std::string error;
        bool projected = Platform::WorldToScreen(world, p, error);
        if (projected) {
            Input::Queue(Input::EventKind::Move, p);
            if (last) Input::Queue(Input::EventKind::Up, p);
        } else {
            // The finger lifts where it last was.
            StepError(s, error);
            Input::Queue(Input::EventKind::Up, Input::mousePosition());
        }
        // Erasing brings the next stroke to index i, so i advances only when the stroke is kept.
        // The references a and s are not used after this.
        if (last || !projected)
            strokes_.erase(strokes_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Open, click and stroke are finished in their own branches; the rest come down to one pixel
// position and are queued at the end. A failure is logged and the run goes on.
void InputScript::Apply(const InputStep& s, int64_t frameIndex) {
    using ink::Input;
    std::string error;
    if (s.action == InputStep::Action::Open) {
        if (!Platform::OpenWindow(s.window, error)) StepError(s, error);
        return;
    }
    if (s.action == InputStep::Action::Click) {
        if (!Platform::ClickButton(s.button, error)) StepError(s, error);
        return;
    }
    // The step is stored as its index in steps_, taken from its address, so s must be the element
    // itself and not a copy.
    if (s.action == InputStep::Action::Stroke) {
        // Every target is looked up at the press; the field does not change under a stroke.
        ActiveStroke a{static_cast<size_t>(&s - steps_.data()), {}, frameIndex};
        for (const InputStep::Point& point : s.path) {
            ink::Vec3 world;
            // One target that is not there drops the whole stroke. Nothing has been queued by
            // then, so no press is left without a release.
            if (!Resolve(point, world, error)) {
                StepError(s, error + "; the stroke is skipped");
                return;
            }
            a.path.push_back(world);
        }
        ink::Vec2 p;
        // The start is projected before the press is queued, for the same reason: a point that
        // cannot be shown begins no stroke.
        if (!Platform::WorldToScreen(a.path.front(), p, error)) {
            StepError(s, error);
            return;
        }
        Input::Queue(Input::EventKind::Down, p);
        strokes_.push_back(std::move(a));
        return;
    }
    ink::Vec2 p;
    // A screen point goes to the input as written and needs no camera; a target or world point
    // must be projected first, which can fail.
    if (s.screen) {
        p = *s.screen;
    } else {
        ink::Vec3 world;
        if (!s.at.empty()) {
            if (!FieldTargetPosition(s.at, world, error)) {
                StepError(s, error + "; the step is skipped");
                return;
            }
        } else {
            world = *s.world;
        }
        if (!Platform::WorldToScreen(world, p, error)) {
            StepError(s, error);
            return;
        }
    }
    switch (s.action) {
        case InputStep::Action::Down: Input::Queue(Input::EventKind::Down, p); break;
        case InputStep::Action::Move: Input::Queue(Input::EventKind::Move, p); break;
        case InputStep::Action::Up: Input::Queue(Input::EventKind::Up, p); break;
        case InputStep::Action::Tap:
            // Press and release are queued within the same frame, unlike AutoPlayer's tap, which
            // lifts a frame later.
            Input::Queue(Input::EventKind::Down, p);
            Input::Queue(Input::EventKind::Up, p);
            break;
        // These three have returned above and are listed only so that the switch names every
        // action.
        case InputStep::Action::Click:
        case InputStep::Action::Open:
        case InputStep::Action::Stroke: break;
    }
}

}  // namespace inkapp
