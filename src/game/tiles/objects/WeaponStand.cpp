/*
 * Update adds up the rest time while the stand is in view and in position, and RotateStand then
 * picks the next entry of the cycle, works out the signed turn and starts a routine that plays it.
 * The routine sets inPosition when it lands, which lets the next rest begin. A turn already
 * started does not look at IsInView, so it carries on off screen.
 */
#include "game/tiles/objects/WeaponStand.h"

#include <cmath>

#include "engine/core/NamedEnum.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Indexed by the value of Direction, which is also the number of clockwise quarter turns from
// FRONT.
constexpr std::array<std::string_view, 4> kDirectionNames = {"FRONT", "RIGHT", "BACK", "LEFT"};
}
// Written by name in data ("standCycle": ["FRONT", "RIGHT"]); numbers are read as well.
template <>
struct FieldCodec<Brix::WeaponStand::Direction> {
    static void read(const nlohmann::json& j, Brix::WeaponStand::Direction& out, LoadContext& ctx) {
        detail::readNamedEnum(j, out, kDirectionNames, ctx);
    }
    static nlohmann::json write(Brix::WeaponStand::Direction v, SaveContext&) {
        return std::string(detail::enumName(v, kDirectionNames));
    }
};
}  // namespace engine

namespace Brix {

namespace {
/// (a mod 4) in 0..3 for negative a too.
int wrap4(int a) { return ((a % 4) + 4) % 4; }
}  // namespace

// A quarter turn takes 15% of the rest: 0.3 s for a phaseTime of 2. A later change of phaseTime
// does not alter it.
void WeaponStand::Awake() { rotationTime = phaseTime * 0.3f * 0.5f; }

void WeaponStand::Update() {
    if (!IsInView) return;
    if (inPosition) currentTimeInPosition += engine::Time::deltaTime();
    // During a turn the time stays at 0, so this also keeps a second turn from starting over the
    // first.
    if (currentTimeInPosition < phaseTime) return;
    if (standCycle.size() < 2) {
        // A single direction: the rest restarts, taking one frame out of position.
        if (inPosition) {
            inPosition = false;
        } else {
            inPosition = true;
            currentTimeInPosition = 0;
        }
        return;
    }
    RotateStand();
    currentTimeInPosition = 0;
}

void WeaponStand::RotateStand() {
    const int n = static_cast<int>(standCycle.size());
    if (n == 0) return;
    prevStandCycleIndex = standCycleIndex;
    ++standStateChanges;
    // A pass has n - 1 turns. With three entries and reversing allowed, the index goes 0, 1, 2,
    // then the third call flips the sense and goes to 1, then 0. The count restarts at 1 because
    // this call already makes the first turn of the new pass.
    if (standStateChanges >= n) {
        standStateChanges = 1;
        if (!rotateInSingleDirection) rotateClockwise = !rotateClockwise;
    }
    if (rotateClockwise)
        standCycleIndex = standCycleIndex + 1 >= n ? 0 : standCycleIndex + 1;
    else
        standCycleIndex = standCycleIndex - 1 < 0 ? n - 1 : standCycleIndex - 1;
    SetRotateByAngle();
    // Cleared before the routine starts: one that ends at once sets it true, and clearing it
    // afterwards would leave the stand waiting for ever.
    inPosition = false;
    startRoutine(ChangeStandState(rotateByYAngle, rotationTime * std::fabs(rotateByYAngle / 90.0f)));
}

// Needs a cycle with entries and both indices inside it. From FRONT to LEFT the turn is 270
// degrees clockwise but -90 the other way, so the sense decides the path and, through it, the
// duration: 0.9 s or 0.3 s at the default speed.
void WeaponStand::SetRotateByAngle() {
    const int prev = static_cast<int>(standCycle[prevStandCycleIndex]);
    const int cur = static_cast<int>(standCycle[standCycleIndex]);
    rotateByYAngle = rotateClockwise ? 90.0f * wrap4(cur - prev) : -90.0f * wrap4(prev - cur);
}

engine::Routine WeaponStand::ChangeStandState(float rotateByAngle, float inTime) {
    engine::GameObject* s = stand.get();
    if (!s) {
        inPosition = true;
        co_return;
    }
    const engine::Vector3 start = s->transform().localEulerAngles();
    const engine::Vector3 goal = start + engine::Vector3(0, rotateByAngle, 0);
    // A 0° turn (or no time to turn in) lands at once instead of dividing by zero.
    if (inTime > 0) {
        float t = 0;
        while (t < 1) {
            // The stand may be destroyed between frames, so the handle is looked up again after
            // each wait.
            if (!stand) co_return;
            stand->transform().setLocalEulerAngles(start + engine::Vector3(0, t * rotateByAngle, 0));
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime() / inTime;
        }
    }
    // Set from the starting angles, so the last step's overshoot or undershoot does not build up
    // over many turns.
    if (engine::GameObject* now = stand.get()) now->transform().setLocalEulerAngles(goal);
    inPosition = true;
}

float WeaponStand::yawOf(Direction d) {
    switch (d) {
        case Direction::FRONT:
            return 0;
        case Direction::RIGHT:
            return 90;
        case Direction::BACK:
            return 180;
        case Direction::LEFT:
            return -90;
    }
    return 0;
}

void WeaponStand::UpdateStandDirection() {
    engine::GameObject* s = stand.get();
    if (!s || standCycle.empty()) return;
    const float y = yawOf(standCycle.front());
    // Compared as directions, so that 180 and -180 (or -90 and 270) count as the same.
    const float current = s->transform().localEulerAngles().y;
    if (std::fabs(std::remainder(current - y, 360.0f)) < 1e-3f) return;
    // Replaces all three angles, with the model's -90 about x; a stand that already faces the
    // right way keeps its other angles.
    s->transform().setLocalEulerAngles(engine::Vector3(-90, y, 0));
}

ENGINE_REGISTER(WeaponStand, "WeaponStand") {
    t.field("phaseTime", &WeaponStand::phaseTime);
    t.field("standCycle", &WeaponStand::standCycle);
    t.field("rotateClockwise", &WeaponStand::rotateClockwise);
    t.field("rotateInSingleDirection", &WeaponStand::rotateInSingleDirection);
    t.field("stand", &WeaponStand::stand);
    t.field("inPosition", &WeaponStand::inPosition);
    t.field("currentTimeInPosition", &WeaponStand::currentTimeInPosition);
    t.field("standCycleIndex", &WeaponStand::standCycleIndex);
    t.op("RotateStand", &WeaponStand::RotateStand);
    t.op("UpdateStandDirection", &WeaponStand::UpdateStandDirection);
}

}  // namespace Brix
