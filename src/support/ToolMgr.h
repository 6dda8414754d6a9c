#pragma once
// A toolbox of random, format, colour and curve helpers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "src/framework/Singleton.h"

namespace ink {
class Camera;
}

// The platform's system language, as far as the toolbox names them.
enum class SystemLanguage : int32_t {
    Unknown,
    Arabic,
    Chinese,
    Dutch,
    English,
    French,
    German,
    Greek,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Spanish,
    Swedish,
    Turkish,
    Ukrainian,
};

class ToolMgr : public Singleton<ToolMgr> {
public:
    static constexpr const char* kClassName = "ToolMgr";

    // Empty: logs "getrandom list is null" and gives 0; one element: it;
    // otherwise uniform in [list[0], list[1]] (further elements ignored).
    static int RandomRange(const std::vector<int>& list);
    static int Range(int min, int max);          // [min, max)
    static int RangeWithMax(int min, int max);   // [min, max]
    static bool RangeTrueOrFalse();              // a uniform float in [0, 1] is >= 0.5

    // Runs `callBack` (when set) after `delayTime` seconds of scaled time, on the routine runner.
    static void DelayCallBack(std::function<void()> callBack, float delayTime);

    // "mm:ss" of whole seconds (minutes with a leading 0 below 10 minutes);
    // "--:--" for 0 unless `containZero`.
    static std::string GetTimeDesc(float second, bool containZero);
    static std::string GetLangDesc(SystemLanguage language);

    // a when t <= 0, b when t >= 1, else a + (b - a) * t truncated toward zero,
    // computed in single precision.
    static int Lerp(int a, int b, float t);
    static int64_t Lerp(int64_t a, int64_t b, float t);

    // The quadratic Bezier point.
    static ink::Vec3 GetPoint(const ink::Vec3& start, const ink::Vec3& mid, const ink::Vec3& end, float t);
    // `vertexCount` points at t = k / vertexCount, the last one replaced by `end`;
    // empty when vertexCount < 1.
    static std::vector<ink::Vec3> Bezier(const ink::Vec3& start, const ink::Vec3& mid, const ink::Vec3& end,
                                         int vertexCount);

    // "RRGGBB", upper case, no prefix.
    static std::string ColorToHex(const ink::Color& color);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the "#" optional) or a basic HTML
    // colour name; else logs "Hex <text> To Color Failed!" and gives (0, 0, 0, 0).
    static ink::Color HexToColor(std::string_view hex);

    // `count` points (cx + r sin a, cy + r cos a), a = k * 360 / count degrees.
    static std::vector<ink::Vec2> GetCirclePoint(const ink::Vec2& center, float r, int count);

    // Where the camera's ray through screen point `pos` (pixels) first meets a
    // collider on the layer `layerName` within `RAY_DIS`; no value when nothing
    // is hit, the layer has no such name, or there is no camera (nullptr: the
    // main camera).
    static std::optional<ink::Vec3> RayToPoint(const ink::Vec3& pos, float RAY_DIS, std::string_view layerName,
                                               const ink::Camera* camera = nullptr);
};
