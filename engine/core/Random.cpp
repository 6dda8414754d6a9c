#include "engine/core/Random.h"

namespace ink {
namespace {
// splitmix64-seeded xoshiro256**: fast, well distributed, identical on every platform
// (unlike the standard distributions, whose output is implementation-defined).
struct Xoshiro {
    uint64_t s[4];
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed) {
        for (auto& v : s) v = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
Xoshiro& Gen() {
    static Xoshiro g = [] {
        Xoshiro x{};
        x.Seed(1);
        return x;
    }();
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }
uint64_t Random::NextBits() { return Gen().Next(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the distribution exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Gen().Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over [0, 2^24 - 1] so that both 0 and 1 are reachable.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace ink
