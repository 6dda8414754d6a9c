#pragma once
// Seeded random numbers for game code. One process-wide generator (the game is
// single-threaded); headless runs seed it from --seed so a run repeats exactly.
#include <cstdint>

namespace ink {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max] (both ends reachable).
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static uint64_t NextBits();
};

}  // namespace ink
