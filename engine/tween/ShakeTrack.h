#pragma once
// The track of a position shake: a path of random offsets from the position
// the shake began at, walked at constant speed between points and ending at
// zero offset, so the target is put back where it was.
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenTrack.h"

namespace ink {

class Transform;

class ShakeTrack : public TweenTrack {
public:
    ShakeTrack(Transform& target, float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut);

    void Begin() override;
    void Apply(float e) override;
    void End() override;

    // The offset from the start at progress e in [0, 1].
    Vec3 OffsetAt(float e) const;

private:
    Transform& target_;
    Vec3 strength_;
    int points_;        // shake points between the start and the final return
    float randomness_;  // degrees
    bool fadeOut_;
    Vec3 start_{0, 0, 0};
    std::vector<Vec3> path_;  // offsets: 0, the shake points, 0
};

}  // namespace ink
