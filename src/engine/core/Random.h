#pragma once
// Seedable random numbers with the usual game semantics.
#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x853c49e6748fea9bULL) { seed_(seed); }
    void seed(uint64_t s) { seed_(s); }
    uint32_t next();
    /// [0, 1] inclusive.
    float value();
    /// [min, max) for integers; returns min when max <= min.
    int range(int min, int max);
    /// [min, max] for floats.
    float range(float min, float max);
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    void seed_(uint64_t s);
    uint64_t state_ = 0, inc_ = 0;
};

/// The engine's shared source.
class Random {
public:
    static void initState(uint64_t seed);
    static int range(int min, int max);
    static float range(float min, float max);
    static Vector2 insideUnitCircle();
    static RandomSource& source();
};

}  // namespace engine
