#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/OneLine.h"
#include "app/Platform.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"

namespace inkapp {
namespace {

bool IsNumber(const nlohmann::json& j) { return j.is_number(); }

// A coordinate must fit a float: a larger double would not convert.
bool ReadVec(const nlohmann::json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!IsNumber(j[i])) return false;
        double d = j[i].get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Scripts are small; a larger file is refused before it is read.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

}  // namespace

bool InputScript::Parse(const nlohmann::json& script, std::string& error) {
    steps_.clear();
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
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* known[] = {"frame", "time", "do", "screen", "world", "button", "window"};
            if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
                return fail("unknown field \"" + OneLine(it.key()) + "\"");
        }
        InputStep s;
        s.index = index;
        bool hasFrame = j.contains("frame"), hasTime = j.contains("time");
        if (hasFrame == hasTime) return fail("needs exactly one of \"frame\" and \"time\"");
        if (hasFrame) {
            if (!j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
                return fail("field \"frame\": expected a frame number 0 or more");
            s.frame = j["frame"].get<int64_t>();
        } else {
            if (!IsNumber(j["time"]) || j["time"].get<double>() < 0)
                return fail("field \"time\": expected seconds 0 or more");
            s.time = j["time"].get<double>();
        }
        if (!j.contains("do") || !j["do"].is_string())
            return fail("field \"do\": expected \"down\", \"move\", \"up\", \"tap\", \"click\" or \"open\"");
        std::string action = j["do"].get<std::string>();
        if (action == "down") s.action = InputStep::Action::Down;
        else if (action == "move") s.action = InputStep::Action::Move;
        else if (action == "up") s.action = InputStep::Action::Up;
        else if (action == "tap") s.action = InputStep::Action::Tap;
        else if (action == "click") s.action = InputStep::Action::Click;
        else if (action == "open") s.action = InputStep::Action::Open;
        else return fail("field \"do\": unknown action \"" + OneLine(action) + "\"");

        if (s.action == InputStep::Action::Open) {
            if (!j.contains("window") || !j["window"].is_string() || j["window"].get<std::string>().empty())
                return fail("field \"window\": expected a window class name such as \"ShopWindow\"");
            s.window = j["window"].get<std::string>();
            if (j.contains("screen") || j.contains("world") || j.contains("button"))
                return fail("an open names a window, not a point or a button");
        } else if (s.action == InputStep::Action::Click) {
            if (!j.contains("button") || !j["button"].is_string())
                return fail("field \"button\": expected \"WindowName/path/to/button\"");
            s.button = j["button"].get<std::string>();
            if (s.button.find('/') == std::string::npos || s.button.front() == '/' || s.button.back() == '/')
                return fail("field \"button\": expected \"WindowName/path/to/button\"");
            if (j.contains("screen") || j.contains("world")) return fail("a click names a button, not a point");
            if (j.contains("window")) return fail("field \"window\" belongs to an open");
        } else {
            bool hasScreen = j.contains("screen"), hasWorld = j.contains("world");
            if (hasScreen == hasWorld) return fail("needs exactly one of \"screen\" and \"world\"");
            if (hasScreen) {
                float v[2];
                if (!ReadVec(j["screen"], 2, v)) return fail("field \"screen\": expected [x, y]");
                s.screen = ink::Vec2(v[0], v[1]);
            } else {
                float v[3];
                if (!ReadVec(j["world"], 3, v)) return fail("field \"world\": expected [x, y, z]");
                s.world = ink::Vec3(v[0], v[1], v[2]);
            }
            if (j.contains("button")) return fail("field \"button\" belongs to a click");
            if (j.contains("window")) return fail("field \"window\" belongs to an open");
        }
        steps_.push_back(std::move(s));
    }
    applied_.assign(steps_.size(), false);
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read input script " + file.string() +
                (std::filesystem::is_directory(file, ec) ? ": it is a folder" : "");
        return false;
    }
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
    if (!in || text.size() > kMaxScriptBytes) {
        error = "cannot read input script " + file.string();
        return false;
    }
    nlohmann::json j;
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
    // Each step runs once, on the first frame it is due; steps due on the same
    // frame run in the written order.
    for (size_t i = next_; i < steps_.size(); ++i) {
        const InputStep& s = steps_[i];
        if (applied_[i]) continue;
        bool due = s.frame ? *s.frame <= frameIndex : *s.time <= runTime + 1e-9;
        if (!due) continue;
        applied_[i] = true;
        Apply(s);
    }
    while (next_ < steps_.size() && applied_[next_]) ++next_;
}

void InputScript::Apply(const InputStep& s) {
    using ink::Input;
    if (s.action == InputStep::Action::Open) {
        std::string error;
        if (!Platform::OpenWindow(s.window, error))
            ink::Log::Error("input script step " + std::to_string(s.index) + ": " + error);
        return;
    }
    if (s.action == InputStep::Action::Click) {
        std::string error;
        if (!Platform::ClickButton(s.button, error))
            ink::Log::Error("input script step " + std::to_string(s.index) + ": " + error);
        return;
    }
    ink::Vec2 p;
    if (s.screen) {
        p = *s.screen;
    } else {
        std::string error;
        if (!Platform::WorldToScreen(*s.world, p, error)) {
            ink::Log::Error("input script step " + std::to_string(s.index) + ": " + error);
            return;
        }
    }
    switch (s.action) {
        case InputStep::Action::Down: Input::Queue(Input::EventKind::Down, p); break;
        case InputStep::Action::Move: Input::Queue(Input::EventKind::Move, p); break;
        case InputStep::Action::Up: Input::Queue(Input::EventKind::Up, p); break;
        case InputStep::Action::Tap:
            Input::Queue(Input::EventKind::Down, p);
            Input::Queue(Input::EventKind::Up, p);
            break;
        case InputStep::Action::Click:
        case InputStep::Action::Open: break;
    }
}

}  // namespace inkapp
