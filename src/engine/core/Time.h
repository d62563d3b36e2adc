#pragma once
// Frame time, the fixed step and the time scale of the running engine.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;  // scaled seconds since start, at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;  // scaled, capped
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    double accumulator = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    /// Scaled frame delta (inside FixedUpdate: the fixed step).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace engine
