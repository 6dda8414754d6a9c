/*
 * Lays out a random zigzag of offsets when a shake begins and walks it as progress runs from 0 to
 * 1. Begin must run first: it records the start position and fills the path, which OffsetAt
 * interpolates and Apply adds to that start. End puts the target back. Directions stay within the
 * axes whose strength is above zero, by way of a mask of ones and zeros.
 */
#include "engine/tween/ShakeTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Transform.h"

namespace ink {
namespace {

// Zeroes the axes that do not shake and normalises; zero when nothing is left.
Vec3 Project(const Vec3& v, const Vec3& mask) {
    Vec3 m = v * mask;
    float len = glm::length(m);
    return len > 1e-5f ? m / len : Vec3(0, 0, 0);
}

// A random unit direction within the shaking axes (drawn from the game's seeded
// generator, so headless runs repeat).
Vec3 RandomDirection(const Vec3& mask) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        Vec3 v(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        float len = glm::length(v);
        if (len < 1e-3f || len > 1.0f) continue;  // uniform over directions: keep points inside the ball
        Vec3 d = Project(v, mask);
        if (d != Vec3(0, 0, 0)) return d;
    }
    // About half of the cube's points lie in the ball, so this diagonal of the shaking axes is
    // rarely needed.
    return Project(Vec3(1, 1, 1), mask);
}

// Roughly opposite the previous direction, turned by up to `randomness` degrees.
Vec3 NextDirection(const Vec3& previous, const Vec3& mask, float randomness) {
    Vec3 back = -previous;
    Vec3 axis = glm::cross(back, RandomDirection(Vec3(1, 1, 1)));
    if (glm::length(axis) < 1e-4f) return back;
    float angle = Random::Range(-randomness, randomness) * math::kDeg2Rad;
    Vec3 turned = glm::angleAxis(angle, glm::normalize(axis)) * back;
    // The turn may leave the shaking axes. With x alone, (-1, 0, 0) turned by 60 degrees has x =
    // -0.5, which normalises back to (-1, 0, 0).
    Vec3 d = Project(turned, mask);
    return d == Vec3(0, 0, 0) ? back : d;
}

}  // namespace

ShakeTrack::ShakeTrack(Transform& target, float duration, const Vec3& strength, int vibrato, float randomness,
                       bool fadeOut)
    : target_(target),
      strength_(glm::abs(strength)),
      points_(std::max(1, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))))),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)),
      fadeOut_(fadeOut) {}

void ShakeTrack::Begin() {
    start_ = target_.localPosition();
    path_.assign(1, Vec3(0, 0, 0));
    Vec3 mask(strength_.x > 0 ? 1.0f : 0.0f, strength_.y > 0 ? 1.0f : 0.0f, strength_.z > 0 ? 1.0f : 0.0f);
    if (mask != Vec3(0, 0, 0)) {
        Vec3 dir = RandomDirection(mask);
        for (int k = 0; k < points_; ++k) {
            // With 5 points the fading factors are 1, 0.8, 0.6, 0.4 and 0.2.
            float factor = fadeOut_ ? static_cast<float>(points_ - k) / static_cast<float>(points_) : 1.0f;
            path_.push_back(dir * strength_ * factor);
            dir = NextDirection(dir, mask, randomness_);
        }
    }
    path_.push_back(Vec3(0, 0, 0));
}

Vec3 ShakeTrack::OffsetAt(float e) const {
    if (path_.size() < 2) return Vec3(0, 0, 0);
    e = std::clamp(e, 0.0f, 1.0f);
    const size_t segments = path_.size() - 1;
    float x = e * static_cast<float>(segments);
    // At e = 1, x equals the segment count; the cap keeps path_[i + 1] inside the path, and local
    // becomes 1.
    size_t i = std::min(static_cast<size_t>(x), segments - 1);
    float local = x - static_cast<float>(i);
    return path_[i] + (path_[i + 1] - path_[i]) * local;
}

void ShakeTrack::Apply(float e) { target_.SetLocalPosition(start_ + OffsetAt(e)); }

void ShakeTrack::End() { target_.SetLocalPosition(start_); }

}  // namespace ink
