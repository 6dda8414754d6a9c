#include "src/game/opposition/AnimCallBack.h"

#include <algorithm>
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

std::function<float(float)> AnimCallBack::Curve::AsEase() const {
    Curve copy = *this;
    return [copy](float p) { return copy.Evaluate(p); };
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
