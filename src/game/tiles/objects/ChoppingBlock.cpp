/*
 * Times an axe on a WeaponStand: while the stand is in position the block counts the time, brings
 * the axe down after about a third of the phase and raises it after about two thirds. When the
 * stand leaves its position, the count returns to zero and a new stroke is allowed. The swing runs
 * as a coroutine beside Update.
 */
#include "game/tiles/objects/ChoppingBlock.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void ChoppingBlock::Start() {
    LevelTiles::Start();
    AssignParts();
    if (axeDown) {
        if (WeaponStand* s = weaponStand.get()) {
            // An axe that starts down begins halfway through the phase, between the two
            // thresholds, so the raise is next: with a phaseTime of 3 the count starts at 1.5 and
            // the raise is due at 2.01.
            s->currentTimeInPosition = s->phaseTime * 0.5f;
            timeInPosition = s->currentTimeInPosition;
        }
    }
}

void ChoppingBlock::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
}

void ChoppingBlock::AssignParts() {
    // A weaponStand that is already set skips all these lookups, so axeHandle and myAudio must
    // then be set too.
    if (!weaponStand) {
        weaponStand = getComponent<WeaponStand>();
        engine::GameObject* standPart = modelPart(*this, "AxeStand");
        if (WeaponStand* s = weaponStand.get()) s->stand = standPart;
        if (engine::GameObject* audio = modelPart(*this, "AudioSource"))
            myAudio = audio->getComponent<engine::AudioSource>();
        axeHandle = childPart(standPart, "AxeHandle");
        if (!weaponStand || !standPart || !axeHandle)
            engine::Log::warning("Chopping block '{}' lacks its {}", gameObject().path(),
                                 !weaponStand ? "WeaponStand"
                                 : !standPart ? "\"AxeStand\""
                                              : "\"AxeHandle\"");
    }
    InspectorUpdate();
}

void ChoppingBlock::InspectorUpdate() {
    UpdateAxeState();
    if (WeaponStand* s = weaponStand.get()) s->UpdateStandDirection();
    LevelTiles::InspectorUpdate();
}

void ChoppingBlock::UpdateAxeState() {
    if (engine::GameObject* h = axeHandle.get())
        h->transform().setLocalEulerAngles(engine::Vector3(0, axeDown ? 90.0f : 0.0f, 0));
}

void ChoppingBlock::Update() {
    WeaponStand* s = weaponStand.get();
    if (!s) return;
    const float p = s->phaseTime;
    if (s->inPosition) {
        timeInPosition += engine::Time::deltaTime();
        // With a phaseTime of 3 the axe falls at 0.99 s. axeDown flips at once, while the handle
        // takes half of rotationTime to follow.
        if (timeInPosition >= 0.33f * p && !axeDown && changeAxeState) {
            axeDown = true;
            startRoutine(ChangeAxeState(engine::Vector3(0, 90, 0), s->rotationTime * 0.5f));
            if (engine::AudioSource* a = myAudio.get()) a->play();
        } else if (timeInPosition >= p - 0.33f * p && axeDown && changeAxeState) {
            axeDown = false;
            startRoutine(ChangeAxeState(engine::Vector3(0, -90, 0), s->rotationTime * 0.5f));
            // Without this the axe would fall again on the next frame, as it now counts as up and
            // the first threshold is long past.
            changeAxeState = false;
        }
    } else if (timeInPosition > 0) {
        timeInPosition = 0;
        changeAxeState = true;
    }
}

engine::Routine ChoppingBlock::ChangeAxeState(engine::Vector3 rotateByAngle, float inTime) {
    engine::GameObject* h = axeHandle.get();
    if (!h) co_return;
    const engine::Quaternion start = h->transform().localRotation();
    const engine::Quaternion goal = engine::math::euler(h->transform().localEulerAngles() + rotateByAngle);
    if (inTime > 0) {
        float t = 0;
        while (t < 1) {
            if (!axeHandle) co_return;
            axeHandle->transform().setLocalRotation(engine::math::slerp(start, goal, t));
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime() / inTime;
        }
    }
    // The loop ends without applying a t of 1 or more, so this sets the exact goal; a zero inTime
    // jumps straight to it.
    if (engine::GameObject* now = axeHandle.get()) now->transform().setLocalRotation(goal);
}

ENGINE_REGISTER(ChoppingBlock, "ChoppingBlock") {
    t.base<LevelTiles>();
    t.field("axeDown", &ChoppingBlock::axeDown);
    t.field("weaponStand", &ChoppingBlock::weaponStand);
    t.field("axeHandle", &ChoppingBlock::axeHandle);
    t.field("myAudio", &ChoppingBlock::myAudio);
    t.op("AssignParts", &ChoppingBlock::AssignParts);
    t.op("UpdateAxeState", &ChoppingBlock::UpdateAxeState);
}

}  // namespace Brix
