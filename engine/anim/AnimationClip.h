#pragma once
// A clip: key frames of local position, rotation and scale on transforms below
// the animated object, a length, a loop flag, and events at clip times.
//
// Clip JSON (inline in an Animator's state, or a resource "Anim/<name>" whose
// file holds the same object):
//   {
//     "length": 1.2,            seconds; default: the time of the last key or event
//     "loop": true,             default false
//     "tracks": [
//       {"target": "Bip001/Bip001 Spine",   a "/" path below the animated object,
//                                           a bare name (found at any depth, a
//                                           direct child first), or "" for the
//                                           animated object itself
//        "position": [[t, x, y, z], ...],   local position keys
//        "rotation": [[t, x, y, z], ...],   local Euler angles (degrees) keys
//        "scale":    [[t, x, y, z], ...]}   local scale keys
//     ],
//     "events": [{"time": 0.45, "function": "OnSmashFloor"}]
//   }
// Keys must be in increasing time; values between keys are interpolated
// (linear for position and scale, normalised-linear for rotation: keys are a
// few tens of degrees apart, where it matches a spherical blend), held before the first
// and after the last key.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace ink {

struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationTrack {
    std::string target;
    struct Vec3Key {
        float time;
        Vec3 value;
    };
    struct QuatKey {
        float time;
        Quat value;
    };
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;

    Vec3 SamplePosition(float t) const;
    Quat SampleRotation(float t) const;
    Vec3 SampleScale(float t) const;

    // A property whose keys all hold the same value samples to that value at and
    // outside its ends and, between them, to the blend of two such keys, which is
    // the same at every time: both are kept, so sampling it costs no search or
    // blend. Set by Hold() (FromJson calls it); a track built by hand without it
    // samples the general way, to the same values.
    template <class V>
    struct Held {
        bool constant = false;
        V between{};
    };
    Held<Vec3> heldPosition;
    Held<Quat> heldRotation;
    Held<Vec3> heldScale;
    void Hold();
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Parses a clip; throws FieldError naming the problem. `name` labels the clip
    // in later messages.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& j, std::string name);
    // Loads a clip resource by path ("Anim/Smash"), parsed once and shared. A
    // missing or malformed resource logs an error naming it and yields nullptr.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
};

}  // namespace ink
