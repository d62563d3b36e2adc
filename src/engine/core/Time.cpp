/*
 * Static view of the current engine's time record, looked up again on each call.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
TimeState& t() { return Engine::current().time(); }
}  // namespace

// The same call serves both kinds of update: inside a fixed step it gives the step's length.
float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
float Time::time() { return static_cast<float>(t().inFixedStep ? t().fixedTime : t().time); }
float Time::unscaledTime() { return static_cast<float>(t().unscaledTime); }
float Time::timeScale() { return t().timeScale; }
// A negative scale is stored as 0.
void Time::setTimeScale(float scale) { t().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return t().frameCount; }

}  // namespace engine
