#include "game/tiles/objects/Pot.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/TimedDestroy.h"

namespace Brix {

namespace {
constexpr float kReportHeight = 4;
}

void Pot::Smash(float delay) { invoke("DestroyMe", delay); }

void Pot::DestroyMe() {
    if (!myModel) return;
    const engine::Vector3 at = transform().position();
    if (destructionPE) {
        // The effect stands at a fixed height of 4, while the hub gets a point 4 above the pot:
        // for a pot at height 1 these are 4 and 5.
        if (engine::GameObject* burst = engine().instantiate(
                *destructionPE, engine::Vector3(at.x, kReportHeight, at.z), engine::Quaternion(1, 0, 0, 0))) {
            auto* timer = burst->getComponent<TimedDestroy>();
            auto* particles = burst->getComponentInChildren<engine::ParticleSystem>(true);
            // The effect lasts as long as its particles; lacking either component, it keeps the
            // delay of its template.
            if (timer && particles) timer->delay = particles->startLifetime;
        }
    }
    // Released before the hub is told, so a further DestroyMe during that call finds no model.
    ReleaseModel();
    if (BrixManager* hub = BrixManager::instance()) hub->SmashPot(at + engine::Vector3(0, kReportHeight, 0));
}

ENGINE_REGISTER(Pot, "Pot") {
    t.base<LevelTiles>();
    t.field("destructionPE", &Pot::destructionPE);
    t.op("Smash", &Pot::Smash);
    t.op("DestroyMe", &Pot::DestroyMe);
}

}  // namespace Brix
