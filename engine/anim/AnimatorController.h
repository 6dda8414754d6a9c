#pragma once
// The state graph an Animator runs: boolean parameters, states that each play a
// clip, and transitions between states guarded by parameter values and, when
// given, by how far the current state has played. Shared by every animator made
// from the same template or controller resource; the per-object values
// (parameter values, current state, time) live in the Animator.
//
// Controller JSON (the Animator's template fields, or a resource
// "Anim/<name>" named by the Animator's "controller" field):
//   {
//     "parameters": {"Move": false, "Attack": false},   name -> initial value
//     "states": [
//       {"name": "Idle", "clip": "Anim/SoldierIdle"},  a clip resource path, or
//       {"name": "Run", "clip": { ...clip JSON... }, "speed": 1.0}   an inline clip
//     ],
//     "defaultState": "Idle",                           default: the first state
//     "transitions": [
//       {"from": "Idle", "to": "Run", "when": {"Move": true}},
//       {"from": "*", "to": "Hit", "when": {"HitFly": true}},   "*": from any other state
//       {"from": "Hit", "to": "Idle", "exitTime": 1.0}          after one full play
//     ]
//   }
// Each frame the first transition (in list order) out of the current state whose
// conditions all hold is taken; at most one a frame. "exitTime" is the state's
// normalized time (elapsed / clip length; loops count on) that must be reached.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ink {

class AnimationClip;

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        bool initial = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // nullptr: an empty state (holds the pose)
        float speed = 1.0f;
    };
    struct Condition {
        int parameter;
        bool value;
    };
    struct Transition {
        int from;  // state index, or kAnyState
        int to;
        std::vector<Condition> conditions;
        float exitTime = -1;  // < 0: none
    };
    static constexpr int kAnyState = -1;

    // One animated target and which of its properties some clip of the
    // controller animates (the animator poses those, and only those).
    struct Bone {
        int binding;  // index into targets
        bool position = false, rotation = false, scale = false;
    };
    // For one state and one bone: the tracks of the state's clip that drive its
    // properties, or -1 where the clip leaves a property at its default.
    struct BoneTracks {
        int position = -1, rotation = -1, scale = -1;
    };
    // For each state, for each bone.
    std::vector<std::vector<BoneTracks>> boneTracks;

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;
    // Distinct track targets over all clips (in order of first use), and the
    // animated ones (a target shared by tracks of several clips is one bone).
    std::vector<std::string> targets;
    std::vector<Bone> bones;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // Parses a controller; throws FieldError naming the problem.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j, const std::string& where);
    // Loads a controller resource by path, parsed once and shared; errors are
    // logged with the resource's file, and yield nullptr.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

}  // namespace ink
