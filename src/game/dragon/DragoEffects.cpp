/*
 * Spawns a configured effect by name at its anchor or at this object, turns it, and starts a
 * routine that destroys it after its lifetime. The routine keeps a handle instead of a pointer,
 * because the effect may be gone before the wait ends.
 */
#include "game/dragon/DragoEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"

namespace dragon {

void DragoEffects::PlayEffect(std::string_view name) {
    if (effect.empty()) {
        engine::Log::warning("DragoEffects on '{}': no effects to play '{}'", gameObject().path(), name);
        return;
    }
    // An unknown name plays the first entry; among duplicate names the first match wins.
    const Effects* chosen = &effect.front();
    for (const Effects& e : effect)
        if (e.Name == name) {
            chosen = &e;
            break;
        }
    if (!chosen->Effect) return;
    engine::Transform* anchor = chosen->AttachTo.get();
    const engine::Vector3 at = anchor ? anchor->position() : transform().position();
    engine::GameObject* made = engine().instantiate(*chosen->Effect, at, engine::Quaternion(1, 0, 0, 0));
    if (!made) return;
    if (chosen->isChild && anchor) {
        made->transform().setParent(anchor);
        made->transform().setRotation(anchor->rotation());
    }
    // A set direction replaces the anchor's rotation given above; a zero one has no way to look
    // and leaves the rotation alone.
    if (engine::math::sqrMagnitude(chosen->Direction) > 0)
        made->transform().setRotation(engine::math::lookRotation(chosen->Direction) * transform().rotation());
    startRoutine(DestroyEffect(made, chosen->LifeTime));
}

engine::Routine DragoEffects::DestroyEffect(engine::Handle<engine::GameObject> made, float lifeTime) {
    co_await engine::WaitForSeconds(lifeTime);
    if (engine::GameObject* g = made.get()) engine().destroy(g);
}

ENGINE_REGISTER(DragoEffects, "DragoEffects") {
    t.field("effect", &DragoEffects::effect);
    t.op("PlayEffect", &DragoEffects::PlayEffect);
}

}  // namespace dragon
