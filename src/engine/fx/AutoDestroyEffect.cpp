/*
 * Start gathers the particle systems once, as handles, and LateUpdate polls them until none is
 * alive, then asks the engine a single time to destroy the object.
 */
#include "engine/fx/AutoDestroyEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(AutoDestroyEffect, "AutoDestroyEffect") {}

void AutoDestroyEffect::Start() {
    for (ParticleSystem* ps : gameObject().getComponentsInChildren<ParticleSystem>(true))
        systems_.emplace_back(ps);
}

void AutoDestroyEffect::LateUpdate() {
    if (done_) return;
    for (const auto& h : systems_)
        if (h && h->isAlive()) return;
    done_ = true;
    engine().destroy(&gameObject());
}

}  // namespace engine
