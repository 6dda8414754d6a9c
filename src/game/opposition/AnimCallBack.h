#pragma once
// The scene-wide holder of one easing curve, set in the scene ("curve": a list
// of [time, value] keys from time 0 to 1). Soldiers ease their pop-in scale
// with it. Without keys it is an overshooting pop: 0 -> 1.15 at 0.7 -> 1.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "src/framework/SingletonMonoBehavior.h"

class AnimCallBack : public SingletonMonoBehavior<AnimCallBack> {
public:
    static constexpr const char* kClassName = "AnimCallBack";

    struct Key {
        float time;
        float value;
    };

    // An easing curve through its keys (sorted by time), smooth between them.
    class Curve {
    public:
        Curve();
        explicit Curve(std::vector<Key> keys);
        // The curve's value at t (clamped to the first and last key).
        float Evaluate(float t) const;
        // The curve as a tween's ease.
        std::function<float(float)> AsEase() const;
        const std::vector<Key>& keys() const { return keys_; }

    private:
        std::vector<Key> keys_;
    };

    Curve curve;

    void Deserialize(const nlohmann::json& fields) override;
};
