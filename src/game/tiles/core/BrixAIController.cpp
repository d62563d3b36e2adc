/*
 * Picks the steps of a grid enemy and leaves carrying them out to BrixCharacterController. While
 * the enemy is idle, Update counts out the delay, has GetTargetTile set targetPosition, has
 * GetMovementDirection turn that point into horizontal and vertical, and hands over to
 * AttemptMove. The base class answers through shared fields: idle tells whether a step began,
 * while skipTurn and onSlidingGround tell that the landing tile has already set a direction.
 * Testing the candidate cells does not change who occupies them; the claim is made in AttemptMove.
 */
#include "game/tiles/core/BrixAIController.h"

#include <cmath>

#include "engine/core/NamedEnum.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/IEnemySpawner.h"
#include "game/tiles/core/LevelTiles.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 3> kTargetTypeNames = {"Type1", "Type2", "Type3"};
}
// Written by name in data ("targetType": "Type2"); numbers are read as well.
template <>
struct FieldCodec<Brix::TargetType> {
    static void read(const nlohmann::json& j, Brix::TargetType& out, LoadContext& ctx) {
        detail::readNamedEnum(j, out, kTargetTypeNames, ctx);
    }
    static nlohmann::json write(Brix::TargetType v, SaveContext&) {
        return std::string(detail::enumName(v, kTargetTypeNames));
    }
};
}  // namespace engine

namespace Brix {

using engine::Vector3;

void BrixAIController::Start() {
    // The first decision comes at once.
    currentMovementDelay = movementDelay;
    // Replaces any target read from data. With no such object the handle is empty, and Update
    // keeps the enemy idling.
    target = engine::GameObject::findWithTag("Player");
    BrixCharacterController::Start();
}

void BrixAIController::OnDestroy() {
    if (auto* spawner = dynamic_cast<IEnemySpawner*>(mySpawnPoint.get())) spawner->forgetEnemy(gameObject());
    BrixCharacterController::OnDestroy();
}

void BrixAIController::Update() {
    if (isDead()) return;
    const bool running = engine::Time::timeScale() > 0;
    if (!(activate && running && target)) {
        if (running) PlayIdleAnimation();
        return;
    }
    if (idle && !skipTurn) {
        // On a sliding tile the push set on landing stands and no wait applies.
        if (!onSlidingGround) {
            // currentMovementDelay restarts at 0 when a step begins but grows only while idle, so
            // the wait counts from landing: 0.8 s at 60 frames a second is about 48 calls.
            if (currentMovementDelay < movementDelay) {
                currentMovementDelay += engine::Time::deltaTime();
                PlayIdleAnimation();
                skipTurn = false;
                return;
            }
            GetTargetTile();
            GetMovementDirection();
        }
        if (horizontal != 0) vertical = 0;
        // There is nothing to step to: the enemy is set back on the centre of its ground and waits
        // a full delay before looking again.
        if (horizontal == 0 && vertical == 0) {
            PlayIdleAnimation();
            if (engine::Transform* p = transform().parent())
                transform().setPosition(p->position() + Vector3(0, standHeight(), 0));
            currentMovementDelay = 0;
            skipTurn = false;
            onSlidingGround = false;
            moveTime = originalMoveTime;
            return;
        }
        AttemptMove();
        currentMovementDelay = 0;
        // AttemptMove clears idle when a step starts, so idle still true here means that it did
        // not.
        if (idle && onSlidingGround) {
            // The push was refused or blocked: decide again next time instead of waiting on it.
            onSlidingGround = false;
            moveTime = originalMoveTime;
        }
    }
    skipTurn = false;
}

void BrixAIController::GetTargetTile() {
    engine::GameObject* t = target.get();
    if (!t) return;
    const float u = cellSize();
    const Vector3 p = t->transform().position();
    switch (targetType) {
        case TargetType::Type1:
            targetPosition = p;
            break;
        case TargetType::Type2:
            targetPosition = p + t->transform().forward() * (4 * u);
            break;
        case TargetType::Type3: {
            const Vector3 self = transform().position();
            // Both axes must be more than 8 cells off: a player 20 cells away in x but 3 in z
            // still gives a random point within 8 cells.
            if (std::fabs(self.x - p.x) > 8 * u && std::fabs(self.z - p.z) > 8 * u) {
                targetPosition = p;
            } else {
                const engine::Vector2 c = engine::Random::insideUnitCircle();
                targetPosition = p + Vector3(c.x * 8 * u, 0, c.y * 8 * u);
            }
            break;
        }
    }
}

void BrixAIController::GetMovementDirection() {
    static constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    const float u = cellSize();
    engine::Transform* ground = transform().parent();
    const Vector3 origin =
        (ground ? ground->position() : transform().position() - Vector3(0, standHeight(), 0)) +
        Vector3(0, standHeight(), 0);
    float best = engine::math::kMaxFloat;
    int chosen = -1;
    for (int k = 0; k < 4; ++k) {
        const int i = kSteps[k][0], d = kSteps[k][1];
        // Zero on both axes, as after a dead end, rules out no direction, so the enemy may then go
        // back the way it came.
        if ((horizontal != 0 && horizontal == -i) || (vertical != 0 && vertical == -d)) continue;
        const Vector3 end = origin + Vector3(u * i, 0, u * d);
        if (castHits(origin + barrierOffset, end + barrierOffset, barrierLayerMask, nullptr) ||
            !HasGround(end))
            continue;
        const float q = engine::math::sqrMagnitude(targetPosition - end);
        // The strict comparison lets the earlier entry of kSteps win a tie: with cells of size 1
        // and a target 3 right and 3 forward, (0, 1) and (1, 0) both give 13, so k = 2 is kept.
        if (q < best) {
            best = q;
            chosen = k;
        }
    }
    if (chosen < 0) {
        horizontal = vertical = 0;
        return;
    }
    const int i = kSteps[chosen][0], d = kSteps[chosen][1];
    // The cells were measured along world axes, while AttemptMove applies the step in the
    // pattern's own space.
    horizontal = flipHorizontalInput ? -i : i;
    vertical = flipVerticalInput ? -d : d;
}

bool BrixAIController::castHits(Vector3 from, Vector3 to, engine::LayerMask mask, engine::RaycastHit* hit) {
    // The own collider is taken out of the world only when the cast could see it: switching it
    // off and on rebuilds its physics entry, several times per decision otherwise.
    const bool hide = mask.contains(gameObject().layer());
    if (hide) setOwnColliderEnabled(false);
    engine::RaycastHit local;
    const bool found = engine::Physics::linecast(from, to, hit ? *hit : local, mask.value);
    if (hide) setOwnColliderEnabled(true);
    return found;
}

bool BrixAIController::HasGround(Vector3 end) {
    engine::RaycastHit hit;
    const Vector3 from = end + groundOffset;
    if (!castHits(from, from - Vector3(0, 1, 0), groundLayerMask, &hit) || !hit.gameObject) return false;
    const auto* g = hit.gameObject->getComponent<GroundCollider>();
    // Stricter than OccupyMoveToTile, which lets a character step out over nothing: here a missing
    // GroundCollider also refuses the cell.
    return g && !g->occupied && !hit.gameObject->compareTag("MovingPlatform");
}

ENGINE_REGISTER(BrixAIController, "BrixAIController") {
    t.base<BrixCharacterController>();
    t.field("targetType", &BrixAIController::targetType);
    t.field("movementDelay", &BrixAIController::movementDelay);
    t.field("target", &BrixAIController::target);
    t.op("GetTargetTile", &BrixAIController::GetTargetTile);
    t.op("GetMovementDirection", &BrixAIController::GetMovementDirection);
}

}  // namespace Brix
