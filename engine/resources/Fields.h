#pragma once
// Reading component fields from template JSON. A present field of the wrong
// shape throws FieldError; instantiation reports it with the template's name
// and leaves the field at its default.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace ink {

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace fields {

void Read(const nlohmann::json& j, const char* key, float& out);
void Read(const nlohmann::json& j, const char* key, double& out);
void Read(const nlohmann::json& j, const char* key, int& out);
void Read(const nlohmann::json& j, const char* key, bool& out);
void Read(const nlohmann::json& j, const char* key, std::string& out);
void Read(const nlohmann::json& j, const char* key, Vec2& out);
void Read(const nlohmann::json& j, const char* key, Vec3& out);
void Read(const nlohmann::json& j, const char* key, Vec4& out);
void Read(const nlohmann::json& j, const char* key, Color& out);  // [r,g,b] or [r,g,b,a] or "#RRGGBB[AA]"
void Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out);
// Euler angles in degrees.
void ReadEuler(const nlohmann::json& j, const char* key, Quat& out);
// Layer by name or number.
void ReadLayer(const nlohmann::json& j, const char* key, int& out);

Vec3 ToVec3(const nlohmann::json& v, const char* key);
Color ToColor(const nlohmann::json& v, const char* key);

}  // namespace fields
}  // namespace ink
