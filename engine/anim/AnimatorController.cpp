/*
 * Turns controller JSON into index tables that animators share and can read each frame without
 * looking up names. FromJson reads parameters, then states, then the default state and the
 * transitions, because the later parts are resolved against the lists filled before them. It then
 * merges the clips' targets into bones and records, per state and bone, which track drives each
 * property. Load puts a cache by path in front of it.
 */
#include "engine/anim/AnimatorController.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

namespace ink {

// The position found is also the index under which each Animator keeps the value in params_; -1
// means no such name.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& where) {
    auto c = std::make_shared<AnimatorController>();
    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_object()) throw FieldError("\"parameters\" is not an object of name: bool");
        for (const auto& [name, value] : it->items()) {
            if (!value.is_boolean()) throw FieldError("parameter \"" + name + "\" is not a bool");
            c->parameters.push_back({name, value.get<bool>()});
        }
    }
    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty())
        throw FieldError("\"states\" must be a non-empty list");
    for (const auto& sj : *states) {
        if (!sj.is_object()) throw FieldError("a state is not a JSON object");
        State s;
        fields::Read(sj, "name", s.name);
        if (s.name.empty()) throw FieldError("a state has no \"name\"");
        // Searches only the states read so far, which is enough to catch a repeat at its second
        // appearance. Unique names keep FindState unambiguous.
        if (c->FindState(s.name) >= 0) throw FieldError("state \"" + s.name + "\" is named twice");
        fields::Read(sj, "speed", s.speed);
        // Zero is allowed and freezes the state. A negative speed would run time backwards, while
        // the event window in FireEvents expects its end not to precede its start. NaN fails the
        // test too.
        if (!(s.speed >= 0)) throw FieldError("state \"" + s.name + "\" has a negative speed");
        // A state without "clip" is valid: its pointer stays null and its bones are posed at their
        // defaults.
        if (auto clip = sj.find("clip"); clip != sj.end()) {
            if (clip->is_string()) {
                s.clip = AnimationClip::Load(clip->get<std::string>());
                if (!s.clip) throw FieldError("state \"" + s.name + "\": clip \"" + clip->get<std::string>() + "\" did not load");
            } else {
                // An inline clip is parsed for this state alone and labelled like
                // "Anim/Boss#Idle", whereas a named one comes shared from the clip cache.
                s.clip = AnimationClip::FromJson(*clip, where + "#" + s.name);
            }
        }
        c->states.push_back(std::move(s));
    }
    std::string def;
    fields::Read(j, "defaultState", def);
    // Without the field, defaultState keeps its initial value.
    if (!def.empty()) {
        c->defaultState = c->FindState(def);
        if (c->defaultState < 0) throw FieldError("\"defaultState\" names no state: \"" + def + "\"");
    }
    if (auto it = j.find("transitions"); it != j.end()) {
        if (!it->is_array()) throw FieldError("\"transitions\" is not a list");
        for (const auto& tj : *it) {
            if (!tj.is_object()) throw FieldError("a transition is not a JSON object");
            std::string from, to;
            fields::Read(tj, "from", from);
            fields::Read(tj, "to", to);
            Transition t;
            t.from = from == "*" ? kAnyState : c->FindState(from);
            t.to = c->FindState(to);
            // "*" is exempt, so the check does not depend on which number kAnyState is.
            if (from != "*" && t.from < 0) throw FieldError("a transition comes from an unknown state \"" + from + "\"");
            if (t.to < 0) throw FieldError("a transition goes to an unknown state \"" + to + "\"");
            fields::Read(tj, "exitTime", t.exitTime);
            if (auto when = tj.find("when"); when != tj.end()) {
                if (!when->is_object()) throw FieldError("\"when\" is not an object of name: bool");
                for (const auto& [name, value] : when->items()) {
                    int p = c->FindParameter(name);
                    if (p < 0) throw FieldError("a transition tests an unknown parameter \"" + name + "\"");
                    if (!value.is_boolean()) throw FieldError("condition \"" + name + "\" is not a bool");
                    // Stored by index, which is why the parameters must be read before the
                    // transitions.
                    t.conditions.push_back({p, value.get<bool>()});
                }
            }
            // With neither, the transition would pass its tests in every frame.
            if (t.conditions.empty() && t.exitTime < 0)
                throw FieldError("a transition from \"" + from + "\" to \"" + to + "\" has neither conditions nor an exitTime");
            // File order is the priority: TakeTransition takes the first transition that matches.
            c->transitions.push_back(std::move(t));
        }
    }

    // Bind tracks to bones: every target animated by any clip.
    auto boneOf = [&](const std::string& target) {
        // Matches by text: "Spine" and "Body/Spine" make two bones even if both lead to the same
        // transform.
        for (size_t i = 0; i < c->targets.size(); ++i)
            if (c->targets[i] == target) return static_cast<int>(i);
        c->targets.push_back(target);
        // Targets and bones grow together, so a bone's index, its binding and its target's index
        // are equal.
        c->bones.push_back({static_cast<int>(c->targets.size()) - 1});
        return static_cast<int>(c->targets.size()) - 1;
    };
    // Collected first because the table below needs the final number of bones, known only after
    // the last clip.
    std::vector<std::vector<std::pair<int, int>>> perState(c->states.size());  // (bone, track)
    for (size_t s = 0; s < c->states.size(); ++s) {
        if (!c->states[s].clip) continue;
        const auto& tracks = c->states[s].clip->tracks;
        for (size_t t = 0; t < tracks.size(); ++t) {
            const int b = boneOf(tracks[t].target);
            // Taken after boneOf, whose push_back may move the vector's elements.
            Bone& bone = c->bones[static_cast<size_t>(b)];
            // The flags add up over all states: if only a Walk state turns an arm, the arm's
            // rotation is still set in Idle, to its default, so it does not stay where Walk left
            // it.
            bone.position = bone.position || !tracks[t].position.empty();
            bone.rotation = bone.rotation || !tracks[t].rotation.empty();
            bone.scale = bone.scale || !tracks[t].scale.empty();
            perState[s].push_back({b, static_cast<int>(t)});
        }
    }
    c->boneTracks.assign(c->states.size(), std::vector<BoneTracks>(c->bones.size()));
    for (size_t s = 0; s < perState.size(); ++s) {
        // Nothing was collected for a state without a clip, and there is no track list to refer
        // to.
        if (!c->states[s].clip) continue;
        const auto& tracks = c->states[s].clip->tracks;
        for (auto [bone, t] : perState[s]) {
            // A later track of the same target in one clip takes over the
            // properties it animates, as it did property by property.
            BoneTracks& bt = c->boneTracks[s][static_cast<size_t>(bone)];
            // If track 0 has position and rotation and track 3 of the same target has rotation
            // alone, the result is position = 0 and rotation = 3.
            if (!tracks[static_cast<size_t>(t)].position.empty()) bt.position = t;
            if (!tracks[static_cast<size_t>(t)].rotation.empty()) bt.rotation = t;
            if (!tracks[static_cast<size_t>(t)].scale.empty()) bt.scale = t;
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::string key(path);
    // A stored nullptr counts as a hit, so a controller that failed to load is reported once and
    // not parsed again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto text = Resources::Load<TextAsset>(path);
    std::shared_ptr<const AnimatorController> controller;
    if (!text) {
        Log::Error("Animator controller " + key + " not found (no assets/" + key + ".json)");
    } else {
        try {
            controller = FromJson(nlohmann::json::parse(text->text), key);
        } catch (const std::exception& ex) {
            Log::Error("Bad animator controller " + text->file() + ": " + ex.what());
        }
    }
    // The pointer is copied in, so it can still be returned below. Entries last as long as the
    // process, so later changes to the resource are not picked up.
    cache.emplace(std::move(key), controller);
    return controller;
}

}  // namespace ink
