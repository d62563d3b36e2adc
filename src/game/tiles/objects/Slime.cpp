#include "game/tiles/objects/Slime.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/Bullet.h"

namespace Brix {

namespace {
// "Straight ahead": the player's direction within about 2.5° of the slime's forward.
constexpr float kStraightAheadTolerance = 1e-3f;
}  // namespace

void Slime::Start() {
    characterController = getComponent<BrixAIController>();
    timeToFire = attackTime;
    attackRange = static_cast<float>(attackTileRange) * PatternSettings::tiledSize;
    if (BrixAIController* c = characterController.get()) {
        characterJumping = c->movementStyle == MovementStyle::DISCRETE_JUMP ||
                           c->movementStyle == MovementStyle::CONTINUOS_JUMP;
    } else {
        engine::Log::warning("Slime '{}' has no BrixAIController beside it and will not shoot",
                             gameObject().path());
    }
}

void Slime::Update() {
    timeToFire -= engine::Time::deltaTime();
    BrixAIController* c = characterController.get();
    if (!c || c->isDead() || !c->target) return;
    // A jumping enemy shoots only while idle, between its jumps; the other movement styles may
    // shoot on the move.
    if (!c->idle && characterJumping) return;
    const engine::Vector3 self = transform().position();
    const engine::Vector3 player = c->target->transform().position();
    distanceToPlayer = engine::math::distance(self, player);
    playerInRange = false;
    if (distanceToPlayer > 0) {
        // The vector runs from the player back to the slime, so a player dead ahead gives -1 and
        // facing + 1 is near 0. Height counts too: 2 units ahead but 0.2 higher gives about
        // -0.995, which is outside the tolerance. At zero distance there is no direction to divide
        // out, and the player counts as out of range.
        const float facing = engine::math::dot(transform().forward(), (self - player) / distanceToPlayer);
        playerInRange = std::fabs(facing + 1) < kStraightAheadTolerance && distanceToPlayer <= attackRange;
    }
    Fire();
}

void Slime::Fire() {
    if (!playerInRange || timeToFire > 0) return;
    BrixAIController* c = characterController.get();
    if (!c) return;
    engine::GameObject* from = barrel.get();
    BrixObjectPool* pool = BrixObjectPool::instance();
    if (!from || !bullet || !pool) {
        engine::Log::warning("Slime '{}' cannot fire: it has no {}", gameObject().path(),
                             !from     ? "barrel"
                             : !bullet ? "bullet"
                                       : "BrixObjectPool");
        // Waiting a full reload here also keeps the warning from being logged every frame.
        timeToFire = attackTime;
        return;
    }
    engine::BoxCollider* own = c->boxCollider.get();
    // The line starts at the slime itself, so its own box could block it. No return may be added
    // before the box is enabled again below.
    if (own) own->setEnabled(false);
    const engine::Vector3 self = transform().position();
    const bool blocked = engine::Physics::linecast(
        self + c->barrierOffset, self + transform().forward() * distanceToPlayer + c->barrierOffset,
        c->barrierLayerMask.value);
    if (!blocked) {
        if (engine::GameObject* shot = pool->SpawnObject(bullet)) {
            // Placed before it is activated, so that the shot does not come alive where it was
            // last used.
            shot->transform().setPosition(from->transform().position());
            shot->setActive(true);
            if (auto* b = shot->getComponent<Bullet>()) {
                b->maxDistanceInTiles = static_cast<float>(bulletRange);
                b->moveSpeed = bulletSpeed;
            }
            shot->transform().setRotation(
                engine::math::lookRotation(from->transform().forward(), from->transform().up()));
        }
        // Restarted even when the pool gives no bullet; only a blocked line leaves the timer run
        // out.
        timeToFire = attackTime;
    }
    if (own) own->setEnabled(true);
}

ENGINE_REGISTER(Slime, "Slime") {
    t.field("attackTime", &Slime::attackTime);
    t.field("attackTileRange", &Slime::attackTileRange);
    t.field("bulletRange", &Slime::bulletRange);
    t.field("bulletSpeed", &Slime::bulletSpeed);
    t.field("barrel", &Slime::barrel);
    t.field("bullet", &Slime::bullet);
    t.op("Fire", &Slime::Fire);
}

}  // namespace Brix
