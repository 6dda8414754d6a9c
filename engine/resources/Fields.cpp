/*
 * Copies values from a JSON object into typed variables after checking their shape. An absent key
 * leaves the output alone, so callers put the default there first. A present value of the wrong
 * kind, an explicit null included, ends in Fail, which throws a FieldError with the key, the
 * expected shape and the JSON found. Vectors and colours take their numbers through Num, so a bad
 * element is reported under the key of the whole field.
 */
#include "engine/resources/Fields.h"

#include <cstdio>

#include "engine/scene/Layers.h"

namespace ink::fields {
namespace {
// Always throws, so the code after a failed check can rely on the value having the right type.
[[noreturn]] void Fail(const char* key, const char* expected, const nlohmann::json& v) {
    throw FieldError(std::string("field \"") + key + "\": expected " + expected + ", got " + v.dump());
}
float Num(const nlohmann::json& v, const char* key) {
    // Whole numbers pass as well: 2 reads as 2.0.
    if (!v.is_number()) Fail(key, "a number", v);
    return v.get<float>();
}
}  // namespace

void Read(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it != j.end()) out = Num(*it, key);
}
void Read(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) Fail(key, "a number", *it);
    out = it->get<double>();
}
void Read(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Stricter than the float version: 64 passes, but 64.0 is parsed as a floating-point value and
    // is refused.
    if (!it->is_number_integer()) Fail(key, "an integer", *it);
    out = it->get<int>();
}
void Read(const nlohmann::json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean()) Fail(key, "true or false", *it);
    out = it->get<bool>();
}
void Read(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) Fail(key, "a text", *it);
    out = it->get<std::string>();
}
void Read(const nlohmann::json& j, const char* key, Vec2& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 2) Fail(key, "[x, y]", *it);
    // Both elements are converted before the assignment, so a bad one throws with out unchanged.
    out = {Num((*it)[0], key), Num((*it)[1], key)};
}
Vec3 ToVec3(const nlohmann::json& v, const char* key) {
    if (!v.is_array() || v.size() != 3) Fail(key, "[x, y, z]", v);
    return {Num(v[0], key), Num(v[1], key), Num(v[2], key)};
}
void Read(const nlohmann::json& j, const char* key, Vec3& out) {
    auto it = j.find(key);
    if (it != j.end()) out = ToVec3(*it, key);
}
void Read(const nlohmann::json& j, const char* key, Vec4& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 4) Fail(key, "[x, y, z, w]", *it);
    out = {Num((*it)[0], key), Num((*it)[1], key), Num((*it)[2], key), Num((*it)[3], key)};
}
Color ToColor(const nlohmann::json& v, const char* key) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // Alpha starts opaque for the six-digit form, which does not set it.
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because sscanf accepts a short last pair: "12345" would
        // give 12, 34 and 5. A valid "#FF8000" becomes 1, 128/255 (about 0.5), 0 and alpha 1.
        if ((s.size() == 6 && std::sscanf(s.c_str(), "%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 8 && std::sscanf(s.c_str(), "%2x%2x%2x%2x", &r, &g, &b, &a) == 4))
            return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        Fail(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(key, "a colour [r, g, b(, a)]", v);
    // Array components are used as given, with no division by 255 and no clamping, so full red is
    // [1, 0, 0].
    return {Num(v[0], key), Num(v[1], key), Num(v[2], key), v.size() == 4 ? Num(v[3], key) : 1.0f};
}
void Read(const nlohmann::json& j, const char* key, Color& out) {
    auto it = j.find(key);
    if (it != j.end()) out = ToColor(*it, key);
}
void Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) Fail(key, "a list of texts", *it);
    out.clear();
    for (const auto& e : *it) {
        if (!e.is_string()) Fail(key, "a list of texts", *it);
        out.push_back(e.get<std::string>());
    }
}
void ReadEuler(const nlohmann::json& j, const char* key, Quat& out) {
    auto it = j.find(key);
    if (it != j.end()) out = math::Euler(ToVec3(*it, key));
}
void ReadLayer(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // A number is the layer index itself, while a string is looked up as a name, so "5" in quotes
    // means a layer called 5.
    if (it->is_number_integer()) {
        out = it->get<int>();
        if (out < 0 || out >= Layers::kCount) Fail(key, "a layer 0..31", *it);
        return;
    }
    if (!it->is_string()) Fail(key, "a layer name", *it);
    int l = Layers::NameToLayer(it->get<std::string>());
    // A negative result from the lookup means that no layer has this name.
    if (l < 0) Fail(key, "a defined layer name", *it);
    out = l;
}

}  // namespace ink::fields
