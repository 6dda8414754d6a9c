/*
 * Builds clips from JSON and samples their tracks. Load looks in a path cache, then hands the
 * resource's text to FromJson, which reads the keys in checked order, precomputes held values,
 * sorts the events and settles the length. The finished clip is shared as const, so animators can
 * read it together while each keeps its own time. Sampling relies on what parsing enforced: keys
 * sorted by time, and a property sampled only where it has keys.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

namespace ink {
namespace {

// With keys at 0, 1, 1 and 2 s and t = 1, upper_bound stops at the key at 2 s and the result is
// index 2, the later of the pair at 1 s.
template <class Key>
size_t SegmentIndex(const std::vector<Key>& keys, float t) {
    // Index of the last key at or before t (keys are few: a linear scan from a
    // binary search would not pay).
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

template <class Key, class Held, class Mix>
auto Sample(const std::vector<Key>& keys, const Held& held, float t, Mix mix) {
    // front() needs at least one key, so callers must know that the property is animated. Past
    // these two tests t lies strictly between the first and last key, which keeps keys[i + 1] in
    // range.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    if (held.constant) return held.between;
    size_t i = keys.size() == 2 ? 0 : SegmentIndex(keys, t);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    float span = b.time - a.time;
    // Keys at 1 s and 3 s with t = 1.5 give u = 0.25.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    return mix(a.value, b.value, u);
}

// Bit for bit: a blend of keys that differ only in the sign of a zero is not
// always the key itself.
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// The blend of two equal keys does not depend on the blend factor (x - x is
// +0, and so is +0 times a factor in [0, 1]), so one blend stands for all.
template <class Key, class V, class Mix>
void HoldKeys(const std::vector<Key>& keys, AnimationTrack::Held<V>& held, Mix mix) {
    // The empty test comes first because all_of is true for an empty list, which has no front() to
    // blend below.
    held.constant = !keys.empty() && std::all_of(keys.begin(), keys.end(), [&](const Key& k) {
        return SameBits(k.value, keys.front().value);
    });
    // Kept apart from the key's own value because a normalised blend may differ from it in the
    // last bits.
    if (held.constant) held.between = mix(keys.front().value, keys.front().value, 0.5f);
}

Vec3 MixVec3(const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; }
Quat MixQuat(const Quat& a, const Quat& b, float u) { return math::Nlerp(a, b, u); }

// An absent list yields no keys, which means the property is not animated; a malformed one throws
// instead of being skipped.
std::vector<AnimationTrack::Vec3Key> ReadKeys(const nlohmann::json& j, const char* key, const std::string& where) {
    std::vector<AnimationTrack::Vec3Key> keys;
    auto it = j.find(key);
    if (it == j.end()) return keys;
    if (!it->is_array()) throw FieldError(where + ": \"" + key + "\" is not a list of [t, x, y, z] keys");
    for (const auto& k : *it) {
        if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), [](const auto& v) { return v.is_number(); }))
            throw FieldError(where + ": a \"" + key + "\" key is not [t, x, y, z]");
        float t = k[0].get<float>();
        // Equal times pass, so a sudden step can be written as two keys at one time.
        if (!keys.empty() && t < keys.back().time)
            throw FieldError(where + ": \"" + key + "\" keys are not in increasing time");
        if (t < 0) throw FieldError(where + ": \"" + key + "\" has a key before time 0");
        keys.push_back({t, {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
    }
    return keys;
}

}  // namespace

Vec3 AnimationTrack::SamplePosition(float t) const { return Sample(position, heldPosition, t, MixVec3); }
Quat AnimationTrack::SampleRotation(float t) const { return Sample(rotation, heldRotation, t, MixQuat); }
Vec3 AnimationTrack::SampleScale(float t) const { return Sample(scale, heldScale, t, MixVec3); }

void AnimationTrack::Hold() {
    HoldKeys(position, heldPosition, MixVec3);
    HoldKeys(rotation, heldRotation, MixQuat);
    HoldKeys(scale, heldScale, MixVec3);
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string name) {
    if (!j.is_object()) throw FieldError("clip " + name + " is not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    const std::string where = "clip " + clip->name;
    fields::Read(j, "loop", clip->loop);
    float last = 0;
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) throw FieldError(where + ": \"tracks\" is not a list");
        for (const auto& tj : *it) {
            if (!tj.is_object()) throw FieldError(where + ": a track is not a JSON object");
            AnimationTrack track;
            fields::Read(tj, "target", track.target);
            const std::string tw = where + ", track \"" + track.target + "\"";
            track.position = ReadKeys(tj, "position", tw);
            track.scale = ReadKeys(tj, "scale", tw);
            // Angles become quaternions key by key here, so later blending runs between
            // orientations, not between angles.
            for (const auto& k : ReadKeys(tj, "rotation", tw)) track.rotation.push_back({k.time, math::Euler(k.value)});
            if (track.position.empty() && track.rotation.empty() && track.scale.empty())
                throw FieldError(tw + " has no keys");
            // Needs all three key lists complete: keys added afterwards would not be reflected in
            // the held values.
            track.Hold();
            // Keys are in time order, so back() is the latest of its list.
            for (const auto* keys : {&track.position, &track.scale})
                if (!keys->empty()) last = std::max(last, keys->back().time);
            if (!track.rotation.empty()) last = std::max(last, track.rotation.back().time);
            clip->tracks.push_back(std::move(track));
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) throw FieldError(where + ": \"events\" is not a list");
        for (const auto& ej : *it) {
            AnimationEvent ev;
            if (!ej.is_object() || !ej.contains("time") || !ej.contains("function"))
                throw FieldError(where + ": an event needs \"time\" and \"function\"");
            fields::Read(ej, "time", ev.time);
            fields::Read(ej, "function", ev.function);
            if (ev.time < 0 || ev.function.empty()) throw FieldError(where + ": an event has a negative time or no function");
            last = std::max(last, ev.time);
            clip->events.push_back(std::move(ev));
        }
        // FireEvents walks the list in order; the stable sort keeps events at the same time in
        // file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // Keys ending at 0.8 s and an event at 1.1 s give a default length of 1.1. An explicit length
    // may be shorter than the last key; Pose then samples no later than that length.
    clip->length = last;
    fields::Read(j, "length", clip->length);
    // Written as a negation so that NaN is refused as well.
    if (!(clip->length >= 0)) throw FieldError(where + ": \"length\" is negative");
    // An event past the end of its clip could never fire.
    for (const auto& ev : clip->events)
        if (ev.time > clip->length)
            throw FieldError(where + ": event " + ev.function + " at " + std::to_string(ev.time) + " s lies past the clip's length");
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    static std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> cache;
    std::string key(path);
    // A cached nullptr returns here too, so a path that failed is not tried again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto text = Resources::Load<TextAsset>(path);
    std::shared_ptr<const AnimationClip> clip;
    if (!text) {
        Log::Error("Animation clip " + key + " not found (no assets/" + key + ".json)");
    } else {
        try {
            // A syntax error thrown by parse ends in the catch below and leaves clip null.
            clip = FromJson(nlohmann::json::parse(text->text), key);
        } catch (const std::exception& ex) {
            Log::Error("Bad animation clip " + text->file() + ": " + ex.what());
        }
    }
    // Failures are cached too: a broken clip is reported once, not per character.
    cache.emplace(std::move(key), clip);
    return clip;
}

}  // namespace ink
