#include "src/game/opposition/AnimCallBack.h"

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/Fields.h"

namespace {
std::vector<AnimCallBack::Key> DefaultKeys() { return {{0.0f, 0.0f}, {0.7f, 1.15f}, {1.0f, 1.0f}}; }
}  // namespace

AnimCallBack::Curve::Curve() : keys_(DefaultKeys()) {}

AnimCallBack::Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (keys_.empty()) keys_ = DefaultKeys();
}

// Between two keys the value follows a smoothstep, flat at every key.
float AnimCallBack::Curve::Evaluate(float t) const {
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i];
        if (t > b.time) continue;
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        const float u = (t - a.time) / span;
        return a.value + (b.value - a.value) * u * u * (3 - 2 * u);
    }
    return keys_.back().value;
}

// The ease reads a copy of the curve kept for the rest of the run, one per
// distinct curve, so that a tween's ease (a soldier's pop-in, many a second)
// allocates nothing once its curve has been seen: a plain pointer fits in the
// function object itself.
std::function<float(float)> AnimCallBack::Curve::AsEase() const {
    static auto* kept = new std::vector<std::unique_ptr<const Curve>>();  // never freed: tweens may outlive statics
    auto same = [this](const Curve& c) {
        return std::equal(c.keys_.begin(), c.keys_.end(), keys_.begin(), keys_.end(),
                          [](const Key& a, const Key& b) { return a.time == b.time && a.value == b.value; });
    };
    const Curve* shared = nullptr;
    for (const auto& c : *kept)
        if (same(*c)) shared = c.get();
    if (!shared) {
        kept->push_back(std::make_unique<const Curve>(*this));
        shared = kept->back().get();
    }
    return [shared](float p) { return shared->Evaluate(p); };
}

void AnimCallBack::Deserialize(const nlohmann::json& fields) {
    ink::Component::Deserialize(fields);
    auto it = fields.find("curve");
    if (it == fields.end()) return;
    if (!it->is_array()) throw ink::FieldError("\"curve\" must be a list of [time, value] keys");
    std::vector<Key> keys;
    for (const auto& k : *it) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            throw ink::FieldError("\"curve\": every key is [time, value], got " + k.dump());
        keys.push_back({k[0].get<float>(), k[1].get<float>()});
    }
    curve = Curve(std::move(keys));
}
