#include "game/tiles/objects/MovingPlatform.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void MovingPlatform::Start() {
    LevelTiles::Start();
    // Puts the platform at local zero, which the first move below is measured from, so it has to
    // come before moveBy.
    AssignParts();
    engine::GameObject* p = platform.get();
    if (!p) return;
    const float u = PatternSettings::tiledSize;
    // The first leg covers one side only. With positiveMoves 3 and negativeMoves 1 it goes 3 cells
    // forward, and the later legs are 4 cells back and 4 forward.
    moveBy(movePositive ? positiveMoves * u : -negativeMoves * u);
}

void MovingPlatform::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
}

void MovingPlatform::AssignParts() {
    platform = modelPart(*this, "Base");
    if (engine::GameObject* p = platform.get())
        p->transform().setLocalPosition(engine::Vector3(0));
    else
        engine::Log::warning("Moving platform '{}' has no \"Base\" part in its model", gameObject().path());
    rail = modelPart(*this, "Rail");
    if (engine::GameObject* a = modelPart(*this, "AudioSource"))
        myAudio = a->getComponent<engine::AudioSource>();
    InspectorUpdate();
}

void MovingPlatform::InspectorUpdate() {
    SetPlatformDirection();
    SetRailLength();
    LevelTiles::InspectorUpdate();
}

void MovingPlatform::SetPlatformDirection() {
    // Replaces the whole local rotation, so another turn given to the tile does not last past this
    // call.
    transform().setLocalEulerAngles(
        engine::Vector3(0, movingDirection == Direction::Vertical ? 90.0f : 0.0f, 0));
}

void MovingPlatform::SetRailLength() {
    engine::GameObject* r = rail.get();
    if (!r) return;
    engine::Transform& t = r->transform();
    engine::Vector3 s = t.localScale();
    // The extra 1 is the platform's own cell: 3 positive and 1 negative moves give a scale of 500
    // for five cells. The centre then shifts by (3 - 1) / 2, one cell to the positive side.
    s.x = (positiveMoves + negativeMoves + 1) * 100;
    t.setLocalScale(s);
    t.setLocalPosition(
        engine::Vector3((positiveMoves - negativeMoves) * PatternSettings::tiledSize * 0.5f, 0, 0));
}

void MovingPlatform::moveBy(float x) {
    engine::GameObject* p = platform.get();
    if (!p) return;
    const engine::Vector3 local = p->transform().localPosition();
    // Callers read movePositive to choose the sign of x before this flip.
    movePositive = !movePositive;
    target = engine::Vector3(local.x + x, local.y, local.z);
    startRoutine(MoveToTarget(target));
}

engine::Routine MovingPlatform::MoveToTarget(engine::Vector3 goal) {
    bool waited = false;
    while (engine::GameObject* p = platform.get()) {
        engine::Transform& t = p->transform();
        if (engine::math::sqrMagnitude(t.localPosition() - goal) <= engine::math::kEpsilon) break;
        // The step is moveSpeed times the frame time, so the speed is constant and does not depend
        // on the frame rate.
        t.setLocalPosition(
            engine::math::moveTowards(t.localPosition(), goal, moveSpeed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
        waited = true;
    }
    engine::GameObject* p = platform.get();
    if (!p) co_return;
    p->transform().setLocalPosition(goal);
    if (engine::AudioSource* a = myAudio.get()) a->play();
    // A platform with no travel and no rest would turn round again within this very frame.
    if (!waited && platformChangeDelay <= 0) co_await engine::NextFrame{};
    // The rest is a delayed call, not a wait in here, so this routine is over before the next one
    // starts.
    invoke("ChangePlatformDirection", platformChangeDelay);
}

void MovingPlatform::ChangePlatformDirection() {
    // Added to the current position, not to a fixed end, so this counts on the platform resting at
    // one of its ends.
    const float travel = (positiveMoves + negativeMoves) * PatternSettings::tiledSize;
    moveBy(movePositive ? travel : -travel);
}

ENGINE_ENUM_NAMES(MovingPlatform::Direction, "Horizontal", "Vertical")

ENGINE_REGISTER(MovingPlatform, "MovingPlatform") {
    t.base<LevelTiles>();
    t.field("movingDirection", &MovingPlatform::movingDirection);
    t.field("moveSpeed", &MovingPlatform::moveSpeed);
    t.field("positiveMoves", &MovingPlatform::positiveMoves);
    t.field("negativeMoves", &MovingPlatform::negativeMoves);
    t.field("movePositive", &MovingPlatform::movePositive);
    t.field("platformChangeDelay", &MovingPlatform::platformChangeDelay);
    t.field("platform", &MovingPlatform::platform);
    t.field("rail", &MovingPlatform::rail);
    t.field("myAudio", &MovingPlatform::myAudio);
    t.op("AssignParts", &MovingPlatform::AssignParts);
    t.op("ChangePlatformDirection", &MovingPlatform::ChangePlatformDirection);
    t.op("SetPlatformDirection", &MovingPlatform::SetPlatformDirection);
    t.op("SetRailLength", &MovingPlatform::SetRailLength);
}

}  // namespace Brix
