#include "game/level/StrawDummy.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/level/GameController.h"

namespace dragon {

void StrawDummy::TakeDamage() {
    // A breath keeps touching it: one fire is enough.
    if (burning_) return;
    burning_ = true;
    // Burnt straw no longer stops the dragon or the breath.
    for (engine::Collider* c : gameObject().getComponents<engine::Collider>()) c->setEnabled(false);
    // Left standing where it caught, so the slump below does not squash the flames.
    if (burnEffect) engine().instantiate(*burnEffect, transform().position(), transform().rotation());
    if (auto* level = GameController::Instance()) level->PlayAudioSound(burnSound);
    for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>())
        engine::Tweens::colorTo(*r, charred, burnSeconds * 0.5f);
    // It slumps into the ground as it burns down.
    const engine::Vector3 s = transform().localScale();
    engine::Tweens::scaleTo(gameObject(), {s.x * 0.6f, 0.05f, s.z * 0.6f}, burnSeconds)
        .setDelay(burnSeconds * 0.3f);
    engine().destroy(&gameObject(), burnSeconds * 1.4f);
}

ENGINE_REGISTER(StrawDummy, "StrawDummy") {
    t.field("burnEffect", &StrawDummy::burnEffect);
    t.field("burnSound", &StrawDummy::burnSound);
    t.field("charred", &StrawDummy::charred);
    t.field("burnSeconds", &StrawDummy::burnSeconds);
    t.op("TakeDamage", &StrawDummy::TakeDamage);
}

}  // namespace dragon
