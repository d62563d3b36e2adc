/*
 * Polls buttons and keys once per frame and sends the move vector once per physics step. The
 * controller is looked up in Awake on the same object, and without it both paths do nothing. Start
 * must follow Awake, because it derives the gait counter from the controller's StartSpeed.
 */
#include "game/dragon/DragoInput.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/dragon/DragonController.h"

namespace dragon {

using engine::Input;
using engine::KeyCode;

void DragoInput::Awake() { mydrago = getComponent<DragonController>(); }

void DragoInput::Start() {
    if (engine::Camera* main = engine::Camera::main())
        m_Cam = &main->transform();
    else
        engine::Log::warning(kNoCameraWarning);
    // The counter starts at zero while gaits start at one: a StartSpeed of 2 gives 1, which
    // selects speed2 below.
    if (const DragonController* d = mydrago.get()) SpeedCont = static_cast<int>(d->StartSpeed) - 1;
}

void DragoInput::Update() { GetInput(); }

void DragoInput::GetInput() {
    DragonController* d = mydrago.get();
    if (!d) return;
    d->horizontal = Input::getAxis("Horizontal");
    d->vertical = Input::getAxis("Vertical");
    // attack1 stays true while its button is held, attack2 only in the frame of the press.
    d->attack1 = Input::getButton(Attack1);
    d->attack2 = Input::getButtonDown(Attack2);
    // Flipped rather than assigned, so the key and ToggleFly act on the same state.
    if (Input::getKeyDown(fly)) d->fly = !d->fly;
    d->action = Input::getKeyDown(action);
    d->jump = Input::getButton(Jump);
    d->shift = Input::getButton(Shift);
    d->down = Input::getKey(down);
    d->dodge = Input::getKey(dodge);
    d->damage = Input::getKeyDown(KeyCode::H);
    d->stun = Input::getMouseButton(2);
    d->death = Input::getKeyDown(KeyCode::K);

    // Here the speed flags are true for one frame per key press. In the swap mode below, one of
    // them is held true every frame instead.
    if (!SpeedShiftSwap) {
        d->speed1 = Input::getKeyDown(KeyCode::Alpha1);
        d->speed2 = Input::getKeyDown(KeyCode::Alpha2);
        d->speed3 = Input::getKeyDown(KeyCode::Alpha3);
        return;
    }
    // A press at count 2 makes 3, whose remainder 0 brings back speed1, so the gaits go round in a
    // circle.
    if (Input::getButtonDown(Shift)) ++SpeedCont;
    // C++'s remainder keeps the sign, so a count below zero selects nothing until the first press.
    const int r = SpeedCont % 3;
    if (r >= 0 && r <= 2) {
        d->speed1 = r == 0;
        d->speed2 = r == 1;
        d->speed3 = r == 2;
    }
}

void DragoInput::ToggleFly() {
    if (DragonController* d = mydrago.get()) d->fly = !d->fly;
}

void DragoInput::FixedUpdate() {
    DragonController* d = mydrago.get();
    if (!d) return;
    // Axes are read again here because they hold a level. One-frame key presses stay in Update,
    // since a physics step may miss them or see them twice.
    const float h = Input::getAxis("Horizontal");
    const float v = Input::getAxis("Vertical");
    engine::Vector3 forward = engine::vec3::forward;
    engine::Vector3 right = engine::vec3::right;
    if (const engine::Transform* cam = m_Cam.get()) {
        m_CamForward = engine::math::normalized(cam->forward());
        forward = m_CamForward;
        right = cam->right();
    }
    // Without a camera the world axes serve. The camera's tilt stays in the vector, and a full
    // diagonal is longer than 1: both axes at 1 give about 1.41.
    m_Move = forward * v + right * h;
    d->CameraMove(m_Move);
}

ENGINE_REGISTER(DragoInput, "DragoInput") {
    t.field("Attack1", &DragoInput::Attack1);
    t.field("Attack2", &DragoInput::Attack2);
    t.field("Shift", &DragoInput::Shift);
    t.field("Jump", &DragoInput::Jump);
    t.field("fly", &DragoInput::fly);
    t.field("action", &DragoInput::action);
    t.field("down", &DragoInput::down);
    t.field("dodge", &DragoInput::dodge);
    t.field("SpeedShiftSwap", &DragoInput::SpeedShiftSwap);
    t.field("SpeedCont", &DragoInput::SpeedCont);
    t.op("ToggleFly", &DragoInput::ToggleFly);
}

}  // namespace dragon
