/*
 * Runs a two-state cycle, rest and flight, on one clock that is reset at each change of state.
 * Update moves the clock on, takes off or lands when the current span is over, eases the shown
 * heading and then calls place(), which fits the body to the stage's rectangle on screen and adds
 * the loop's offset. The loop functions work in model units along the camera's axes, so place()
 * scales and turns their result. Awake has to record the built materials and horn sizes before the
 * first look goes on, because every later look is worked out from those records.
 */
#include "game/menu/MenuDragon.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectPlacement.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

using engine::math::kPi;
// The menu dragon's own animator set-up: "Fly" takes off and flaps, "Glide" spreads the wings
// for the way down, dropping "Fly" lands.
constexpr int kFly = engine::Animator::stringToHash("Fly");
constexpr int kGlide = engine::Animator::stringToHash("Glide");
// Past this part of the loop it glides down instead of flapping.
constexpr float kGlideFrom = 0.55f;
// How quickly the shown heading follows the loop's or the resting one (per second).
constexpr float kTurnRate = 8;

}  // namespace

void MenuDragon::Awake() {
    animator_ = getComponent<engine::Animator>();
    // The parts a look recolours: those built with the base scales or wings.
    if (engine::GameObject* m = model.get())
        for (engine::MeshRenderer* r : m->getComponentsInChildren<engine::MeshRenderer>(true)) {
            // Parts are recognised by the very material object they carry, so this must run before
            // a look swaps it. Afterwards the lists, not the materials, tell which parts to
            // recolour.
            if (baseScales && r->sharedMaterial() == baseScales) scaleParts_.emplace_back(r);
            if (baseWings && r->sharedMaterial() == baseWings) wingParts_.emplace_back(r);
        }
    // A null horn still gets an entry, which keeps both lists in step by index.
    for (const auto& h : horns) hornScales_.push_back(h ? h->localScale() : engine::Vector3(1));
    wearLookOf(GameData::GetPlayerLevel());
    heading_ = restHeading;
    restFor_ = firstFlight;
    place();
}

// Can be called again at any level, since it starts from the recorded parts and sizes and not from
// the look worn now. With looks from levels 1, 5 and 10, level 7 wears the one from 5. A level
// below them all gets the base materials and horn length 1.
void MenuDragon::wearLookOf(int level) {
    const MenuDragonLook* worn = nullptr;
    for (const MenuDragonLook& look : looks)
        if (level >= look.fromLevel && (!worn || look.fromLevel >= worn->fromLevel)) worn = &look;
    const auto& scales = worn && worn->scales ? worn->scales : baseScales;
    const auto& wings = worn && worn->wings ? worn->wings : baseWings;
    for (const auto& r : scaleParts_)
        if (r) r->setSharedMaterial(scales);
    for (const auto& r : wingParts_)
        if (r) r->setSharedMaterial(wings);
    // Length is the local y axis alone: a horn built with y scale 1.2 under a look of 1.5 gets
    // 1.8, and the next look starts from 1.2 again.
    const float length = worn ? worn->horns : 1;
    for (size_t i = 0; i < horns.size() && i < hornScales_.size(); ++i)
        if (engine::Transform* h = horns[i].get())
            h->setLocalScale({hornScales_[i].x, hornScales_[i].y * length, hornScales_[i].z});
}

void MenuDragon::Update() {
    const float dt = engine::Time::deltaTime();
    clock_ += dt;
    if (!flying_ && clock_ >= restFor_)
        takeOff();
    else if (flying_ && clock_ >= flightSeconds)
        land();
    const float t = loopProgress();
    // With a flight of 4 seconds the glide begins 2.2 seconds in; land() clears the flag again.
    if (flying_ && t >= kGlideFrom)
        if (auto* a = animator_.get()) a->setBool(kGlide, true);
    const float target = flying_ ? loopHeading(t) : restHeading;
    // The exponential makes the easing independent of frame rate: at 60 frames a second it closes
    // about 12% of the gap each frame.
    heading_ = engine::math::lerpAngle(heading_, target, 1 - std::exp(-kTurnRate * dt));
    place();
}

void MenuDragon::takeOff() {
    flying_ = true;
    clock_ = 0;
    if (auto* a = animator_.get()) a->setBool(kFly, true);
}

void MenuDragon::land() {
    flying_ = false;
    clock_ = 0;
    // Ordering the two bounds first keeps the range valid if they are entered the wrong way round.
    restFor_ = rests_.range(std::min(minRest, maxRest), std::max(minRest, maxRest));
    if (auto* a = animator_.get()) {
        a->setBool(kFly, false);
        a->setBool(kGlide, false);
    }
}

// The test on flightSeconds also prevents a division by zero; such a flight ends on the next
// update.
float MenuDragon::loopProgress() const {
    return flying_ && flightSeconds > 0 ? engine::math::clamp01(clock_ / flightSeconds) : 0;
}

// With the default sizes, halfway (t = 0.5) gives x = -1, y = 1.4, z = 3.5: the far end, fully
// shifted and at the top. A quarter in gives about 0.1, 0.99 and 1.75.
engine::Vector3 MenuDragon::loopOffset(float t) const {
    const float a = 2 * kPi * t;
    const float out = (1 - std::cos(a)) / 2;  // 0 at the spot, 1 at the far end
    return {loopSize.x * std::sin(a) + farShift * out, loopSize.y * std::sin(kPi * t), loopSize.z * out};
}

float MenuDragon::loopHeading(float t) const {
    // Along the loop's direction of travel: its derivative in x and z.
    const float a = 2 * kPi * t;
    // The common factor 2 * pi is left out, as atan2 needs just the ratio. By default the loop
    // starts at 90 degrees (right) and passes its far end at -90 (left). A change to loopOffset's
    // x or z must be made here too.
    const float dx = loopSize.x * std::cos(a) + farShift * std::sin(a) / 2, dz = loopSize.z * std::sin(a) / 2;
    return std::atan2(dx, dz) * engine::math::kRad2Deg;
}

void MenuDragon::place() {
    engine::GameObject* spot = stage.get();
    engine::Camera* camera = view.get();
    const bool shown = spot && camera && spot->activeInHierarchy();
    // The model is switched only when its state differs. The clock in Update is not stopped here,
    // so a flight goes on while the model is hidden.
    if (auto* m = model.get(); m && m->activeSelf() != shown) m->setActive(shown);
    if (!shown) return;
    const auto* rect = spot->getComponent<engine::RectPlacement>();
    if (!rect) return;
    const engine::Rect r = rect->screenRect();
    const float midX = r.x + r.width / 2;
    const engine::Vector3 feet = camera->screenToWorldPoint({midX, r.y, distance});
    const engine::Vector3 head = camera->screenToWorldPoint({midX, r.y + r.height, distance});
    // Both points lie at the same depth, so their distance is the rectangle's height in the world
    // there. If that is 2.8 and the model is 1.4 high, the scale is 2, and the loop doubles with
    // it. The lower bound guards against a zero height.
    const float scale = engine::math::distance(feet, head) / std::max(modelHeight, 0.01f);

    const float t = loopProgress();
    const engine::Quaternion facing = camera->transform().rotation();
    engine::Transform& body = transform();
    body.setPosition(feet + facing * (loopOffset(t) * scale));
    // The bank follows half a sine wave, so it is level at take-off and landing and greatest at
    // mid-loop.
    body.setRotation(facing * engine::math::euler(0, heading_, bank * std::sin(kPi * t)));
    body.setLocalScale(engine::Vector3(scale));
}

ENGINE_REGISTER(MenuDragon, "MenuDragon") {
    using D = MenuDragon;
    t.field("stage", &D::stage);
    t.field("view", &D::view);
    t.field("distance", &D::distance);
    t.field("model", &D::model);
    t.field("modelHeight", &D::modelHeight);
    t.field("restHeading", &D::restHeading);
    t.field("firstFlight", &D::firstFlight);
    t.field("minRest", &D::minRest);
    t.field("maxRest", &D::maxRest);
    t.field("flightSeconds", &D::flightSeconds);
    t.field("loopSize", &D::loopSize);
    t.field("farShift", &D::farShift);
    t.field("bank", &D::bank);
    t.field("baseScales", &D::baseScales);
    t.field("baseWings", &D::baseWings);
    t.field("horns", &D::horns);
    t.field("looks", &D::looks);
}

}  // namespace dragon
