#include "game/dragon/FireBreath.h"

#include "engine/core/TypeRegistry.h"

namespace dragon {

void FireBreath::OnParticleCollision(engine::GameObject& other) {
    if (!other.compareTag("Monster")) return;
    for (const auto& [namePart, component] : kMonsters) {
        if (other.name().find(namePart) == std::string::npos) continue;
        // The first matching name decides, whether or not that monster's component is there.
        if (engine::Component* monster = other.getComponent(component)) monster->call("TakeDamage");
        return;
    }
}

ENGINE_REGISTER(FireBreath, "FireBreath") {}

}  // namespace dragon
