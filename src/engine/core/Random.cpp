/*
 * Draws random integers, floats and points from one 64-bit state that every draw advances, so the
 * order of calls decides what each caller gets. The static functions at the end forward to the
 * current engine's source.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// PCG32: small, fast and the same sequence on every platform for a seed.
void RandomSource::seed_(uint64_t s) {
    state_ = 0;
    // The increment must be odd for the generator to run through all its states, hence the forced
    // low bit.
    inc_ = (s << 1u) | 1u;
    next();
    state_ += s ^ 0x2545F4914F6CDD1DULL;
    next();
}

uint32_t RandomSource::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift within 0-31: at rot 0 it gives 0, where 32 - rot would shift
    // by the full width, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float RandomSource::value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

int RandomSource::range(int min, int max) {
    if (max <= min) return min;
    // Widening to 64 bits first keeps a span such as INT_MIN to INT_MAX from overflowing.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(next() % span));
}

float RandomSource::range(float min, float max) { return min + (max - min) * value(); }

// Points outside the circle are drawn again, so one call may advance the state more than twice.
Vector2 RandomSource::insideUnitCircle() {
    for (;;) {
        const Vector2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 RandomSource::insideUnitSphere() {
    for (;;) {
        const Vector3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 RandomSource::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float l = glm::length(p);
        if (l > 1e-4f) return p / l;
    }
}

RandomSource& Random::source() { return Engine::current().random(); }
void Random::initState(uint64_t seed) { source().seed(seed); }
int Random::range(int min, int max) { return source().range(min, max); }
float Random::range(float min, float max) { return source().range(min, max); }
Vector2 Random::insideUnitCircle() { return source().insideUnitCircle(); }

}  // namespace engine
