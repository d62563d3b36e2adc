/*
 * Turns the first accepted trigger contact into a single burst: it pushes the body that was hit,
 * destroys the ball's own object and leaves a timed effect in its place.
 */
#include "game/dragon/Fireball.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace dragon {

void Fireball::OnTriggerEnter(engine::Collider& other) {
    // A contact on the ignored layer returns before burst_ is set, so the ball can still burst on
    // a later one.
    if (burst_ || other.gameObject().layer() == engine::Layers::kIgnoreRaycast) return;
    burst_ = true;
    // Read before the ball is destroyed, because both the push and the effect are placed here.
    const engine::Vector3 at = transform().position();
    if (auto* body = other.gameObject().getComponent<engine::Rigidbody>())
        body->addExplosionForce(Force * 100, at, Radius * 100);
    engine().destroy(&gameObject());
    if (explotion)
        if (engine::GameObject* fx = engine().instantiate(*explotion, at, engine::Quaternion(1, 0, 0, 0)))
            engine().destroy(fx, kExplosionSeconds);
}

ENGINE_REGISTER(Fireball, "Fireball") {
    t.field("Force", &Fireball::Force);
    t.field("Radius", &Fireball::Radius);
    t.field("explotion", &Fireball::explotion);
}

}  // namespace dragon
