/*
 * Converts between Euler angles in degrees, quaternions and look directions by way of glm. Euler
 * and EulerAngles depend on the same y * x * z order, so a change to one needs the matching change
 * in the other.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace ink::math {

Quat Euler(const Vec3& d) {
    Vec3 r = d * kDeg2Rad;
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Folds values just under a full turn to 0, so -0.0001, which becomes 359.9999, reads as 0.
    if (a >= 359.9995f) a = 0;
    return a;
}

Vec3 EulerAngles(const Quat& q) {
    // Inverse of qy * qx * qz: a YXZ decomposition of the rotation matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At a pitch of about 90 degrees, y and z turn about the same axis; z is fixed at 0 and y
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    Vec3 f = forward / len;
    Vec3 u = up;
    // An up hint parallel to forward would make the cross product vanish; looking straight up uses
    // +z instead.
    if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 uu = glm::cross(f, r);
    glm::mat3 m(r, uu, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

}  // namespace ink::math
