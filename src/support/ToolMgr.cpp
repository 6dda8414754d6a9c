/*
 * Collects helpers for random numbers, delayed calls, text forms of times, languages and colours,
 * interpolation, curve and circle points, and picking a point in the scene. No state is kept
 * between calls. Several build on each other: RandomRange on RangeWithMax, both Lerp overloads on
 * LerpInt, Bezier on GetPoint, and HexToColor on ParseHex. Unusable input is usually answered with
 * a fallback such as 0, an empty list or nullopt, and in some cases with a logged error.
 */
#include "src/support/ToolMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "src/framework/CoDelegator.h"

namespace {
// The callback is taken by value so that it lives in the coroutine's own frame; a reference would
// dangle once DelayCallBack has returned.
ink::Routine CoDelayCallBack(std::function<void()> callBack, float delayTime) {
    co_await ink::WaitSeconds{delayTime};
    if (callBack) callBack();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects the digits without a leading '#', as 3, 4, 6 or 8 characters. `out` is written only on
// success, so a failed attempt leaves the caller's colour as it was.
bool ParseHex(std::string_view s, ink::Color& out) {
    if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
    const bool shortForm = s.size() <= 4;
    const size_t channels = shortForm ? s.size() : s.size() / 2;
    // Alpha starts at 1, so the forms with three or six digits come out opaque.
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < channels; ++i) {
        // The short form reads each digit twice: "F80" becomes FF, 88, 00, which is 255, 136 and 0
        // before the division.
        int hi = HexDigit(s[shortForm ? i : 2 * i]);
        int lo = HexDigit(s[shortForm ? i : 2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

struct NamedColor {
    const char* name;
    const char* hex;
};
// Names must be lower case, since HexToColor lowers its input before comparing, and the values
// carry no '#', since they go straight to ParseHex.
constexpr NamedColor kNamedColors[] = {
    {"red", "FF0000"},     {"cyan", "00FFFF"},       {"blue", "0000FF"},   {"darkblue", "0000A0"},
    {"lightblue", "ADD8E6"}, {"purple", "800080"},   {"yellow", "FFFF00"}, {"lime", "00FF00"},
    {"fuchsia", "FF00FF"}, {"white", "FFFFFF"},      {"silver", "C0C0C0"}, {"grey", "808080"},
    {"black", "000000"},   {"orange", "FFA500"},     {"brown", "A52A2A"},  {"maroon", "800000"},
    {"green", "008000"},   {"olive", "808000"},      {"navy", "000080"},   {"teal", "008080"},
    {"aqua", "00FFFF"},    {"magenta", "FF00FF"},
};
}  // namespace

int ToolMgr::RandomRange(const std::vector<int>& list) {
    if (list.empty()) {
        ink::Log::Error("getrandom list is null");
        return 0;
    }
    if (list.size() == 1) return list[0];
    // The first two elements are the inclusive bounds, not items to choose from: {3, 7, 9} gives a
    // number from 3 to 7, and the 9 is ignored.
    return RangeWithMax(list[0], list[1]);
}

int ToolMgr::Range(int min, int max) { return ink::Random::Range(min, max); }

int ToolMgr::RangeWithMax(int min, int max) {
    if (max < min) return min;
    // The engine's integer range leaves out its upper end, so one is added to make max reachable;
    // at the largest int that addition would overflow, hence the branches below.
    if (max < std::numeric_limits<int>::max()) return ink::Random::Range(min, max + 1);
    // With min = 5 the draw covers 4 up to one below the largest int, and adding one afterwards
    // gives 5 up to the largest int.
    if (min > std::numeric_limits<int>::min()) return ink::Random::Range(min - 1, max) + 1;  // shifted down one
    return ink::Random::Range(min, max);  // the whole int range: max itself is out of reach
}

bool ToolMgr::RangeTrueOrFalse() { return ink::Random::Range(0.0f, 1.0f) >= 0.5f; }

void ToolMgr::DelayCallBack(std::function<void()> callBack, float delayTime) {
    CoDelegator::StartRoutine(CoDelayCallBack(std::move(callBack), delayTime));
}

std::string ToolMgr::GetTimeDesc(float second, bool containZero) {
    // Compared before truncation, so only an exact zero gives the dashes; 0.5 gives "00:00".
    if (second == 0 && !containZero) return "--:--";
    const long long s = static_cast<long long>(second);  // truncated to whole seconds
    const long long m = s / 60, r = s % 60;
    std::string text;
    // Below ten minutes the minutes need a leading zero: 75 gives "01:15". There is no hours part,
    // so 6000 gives "100:00".
    if (s < 600) text += '0';
    text += std::to_string(m);
    text += ':';
    if (r <= 9) text += '0';
    text += std::to_string(r);
    return text;
}

std::string ToolMgr::GetLangDesc(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese: return "中文";
        case SystemLanguage::Dutch: return "Nederlands";
        case SystemLanguage::English: return "English";
        case SystemLanguage::French: return "Français";
        case SystemLanguage::German: return "Deutsch";
        case SystemLanguage::Greek: return "Ελληνικά";
        case SystemLanguage::Italian: return "Italiano";
        case SystemLanguage::Japanese: return "日本語";
        case SystemLanguage::Korean: return "한국의";
        case SystemLanguage::Portuguese: return "Português (BR)";
        case SystemLanguage::Romanian: return "Português (PT)";
        case SystemLanguage::Russian: return "Русский";
        case SystemLanguage::SerboCroatian: return "Español (AL)";
        case SystemLanguage::Spanish: return "Español (ES)";
        case SystemLanguage::Turkish: return "Türk";
        case SystemLanguage::Ukrainian: return "Українська";
        // Languages without a case of their own share the English text.
        default: return "English";
    }
}

namespace {
// a + (b - a) * t rounded toward a, worked out in long double (exact for the
// difference of any two 64-bit values) and kept between a and b, so neither the
// difference nor the float rounding of a large product can overflow.
template <class I>
I LerpInt(I a, I b, float t) {
    if (!(t > 0)) return a;  // also NaN
    if (t >= 1) return b;
    const long double step = (static_cast<long double>(b) - static_cast<long double>(a)) * t;
    // Truncating the step, not the sum, is what rounds toward a in both directions: from 10 to 0
    // at 0.25 the step is -2.5, cut to -2, and the result is 8.
    long double v = static_cast<long double>(a) + std::trunc(step);
    const long double lo = static_cast<long double>(std::min(a, b)), hi = static_cast<long double>(std::max(a, b));
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return static_cast<I>(v);
}
}  // namespace

int ToolMgr::Lerp(int a, int b, float t) { return LerpInt(a, b, t); }

int64_t ToolMgr::Lerp(int64_t a, int64_t b, float t) { return LerpInt(a, b, t); }

ink::Vec3 ToolMgr::GetPoint(const ink::Vec3& start, const ink::Vec3& mid, const ink::Vec3& end, float t) {
    const float u = 1 - t;
    // Quadratic Bezier weights, which add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. `mid`
    // pulls the curve toward itself but is in general not a point on it.
    return u * u * start + 2 * t * u * mid + t * t * end;
}

std::vector<ink::Vec3> ToolMgr::Bezier(const ink::Vec3& start, const ink::Vec3& mid, const ink::Vec3& end,
                                       int vertexCount) {
    std::vector<ink::Vec3> points;
    if (vertexCount < 1) return points;
    points.reserve(static_cast<size_t>(vertexCount));
    for (int k = 0; k < vertexCount; ++k)
        points.push_back(GetPoint(start, mid, end, static_cast<float>(k) / static_cast<float>(vertexCount)));
    // The loop's t stays below 1, so the last point is replaced by the exact end. With vertexCount
    // = 4 the points lie at t = 0, 0.25 and 0.5, followed by end; with 1 the result is end alone.
    points.back() = end;
    return points;
}

std::string ToolMgr::ColorToHex(const ink::Color& color) {
    auto byte = [](float c) { return static_cast<unsigned>(std::lround(ink::math::Clamp01(c) * 255.0f)); };
    // Clamping keeps each channel within two digits, so six digits and the terminator fit. Alpha
    // is not written.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return buf;
}

ink::Color ToolMgr::HexToColor(std::string_view hex) {
    ink::Color c;
    std::string_view s = hex;
    const bool hash = !s.empty() && s.front() == '#';
    if (hash) s.remove_prefix(1);
    if (ParseHex(s, c)) return c;
    // Names are tried only after the text has failed as hex, and only without a '#', so "Red" is
    // found while "#red" ends in the error below.
    if (!hash) {
        for (const NamedColor& n : kNamedColors) {
            std::string lower(s);
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            if (lower == n.name && ParseHex(n.hex, c)) return c;
        }
    }
    ink::Log::Error("Hex " + std::string(hex) + " To Color Failed!");
    return ink::Color(0, 0, 0, 0);
}

std::vector<ink::Vec2> ToolMgr::GetCirclePoint(const ink::Vec2& center, float r, int count) {
    std::vector<ink::Vec2> points;
    if (count < 1) return points;
    points.reserve(static_cast<size_t>(count));
    const float step = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        const float a = static_cast<float>(k) * step * ink::math::kDeg2Rad;
        // Sine on x and cosine on y start the circle at the top and move toward +x: four points of
        // radius 1 around the origin are about (0, 1), (1, 0), (0, -1) and (-1, 0). The first
        // point is not repeated at the end.
        points.emplace_back(center.x + r * std::sin(a), center.y + r * std::cos(a));
    }
    return points;
}

std::optional<ink::Vec3> ToolMgr::RayToPoint(const ink::Vec3& pos, float RAY_DIS, std::string_view layerName,
                                             const ink::Camera* camera) {
    if (!camera) camera = ink::Camera::main();
    const int layer = ink::Layers::NameToLayer(layerName);
    // An unknown layer must be turned away before the shift below, because shifting by a negative
    // amount is undefined. The main camera used as a substitute can be missing as well.
    if (!camera || layer < 0) return std::nullopt;
    ink::RaycastHit hit;
    // The mask has a single bit set, so objects on other layers neither count as hits nor block
    // the ray.
    if (!ink::Physics::Raycast(camera->ScreenPointToRay(pos), RAY_DIS, 1 << layer, hit)) return std::nullopt;
    return hit.point;
}
