// The self-moving dragon controller and its camera-relative input, on the free-flight rig's dragon
// standing on flat ground under the rig's camera.
#include <cmath>

#include "DragonRig.h"
#include "engine/core/Log.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/math/MathUtil.h"
#include "game/dragon/DragoInput.h"
#include "game/dragon/DragoOrbitCamera.h"
#include "game/dragon/DragonAniController.h"

namespace dragon {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector3;
using testing_support::DragonTest;
using testing_support::kGroundLayer;

// Builds its own ground and dragon on the plain fixture instead of using the other rig. A test
// that needs a different start calls resetEngine and then build or spawn, which set the pointers
// below again; pointers taken before the reset must not be used after it.
class FreeDragonTest : public DragonTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        DragonTest::SetUp();
        build(true);
    }
    void build(bool withCamera) {
        engine::Engine& e = engine();
        auto& g = e.createObject("Ground");
        g.setLayer(kGroundLayer);
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize({200, 1, 200});
        spawn({0, 0.02f, 0});
        // The camera goes before the first frame runs, so the input already starts without one.
        // Destroying it after the settling frames would test losing a camera instead.
        if (!withCamera) {
            e.destroyImmediate(camera);
            camera = nullptr;
        }
        frames(30);
    }
    /// The rig's dragon and camera; nothing has started yet.
    void spawn(Vector3 at) {
        // The ASSERT macros need a function that returns void, so the parts found here are handed
        // over through the members and not as a result.
        auto tpl = engine().assets().load<engine::Template>("freeflight/FreeFlightRig");
        ASSERT_TRUE(tpl);
        engine::GameObject* rig = engine().instantiate(*tpl, at, engine::Quaternion(1, 0, 0, 0));
        dragon = &rig->transform().find("FreeDragon")->gameObject();
        camera = &rig->transform().find("Main Camera")->gameObject();
        drago = dragon->getComponent<DragonAniController>();
        input = dragon->getComponent<DragoInput>();
        body = dragon->getComponent<engine::Rigidbody>();
        ASSERT_TRUE(drago && input && body);
    }
    /// The controller alone, without the input writing its fields and with the body held still
    /// so only the controller moves it.
    void controllerOnly() {
        input->setEnabled(false);
        drago->cameraMove = false;
        body->setKinematic(true);
    }
    float yaw() const { return dragon->transform().eulerAngles().y; }
    // Brings a difference of two yaws into the half turn either side of zero. Yaw can jump between
    // 0 and 360: from 1 to 359 the plain difference is 358, and this gives -2.
    static float wrap(float degrees) { return engine::math::deltaAngle(0, degrees); }
    void key(KeyCode k, bool down) { Input::source().setKey(k, down); }
    // The key is up again after the call, but no frame has run with it up. A second press needs a
    // frame in between to count as a new one.
    void pressKey(KeyCode k) {
        key(k, true);
        frames(1);
        key(k, false);
    }

    engine::GameObject* camera = nullptr;
    engine::GameObject* dragon = nullptr;
    DragonAniController* drago = nullptr;
    DragoInput* input = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(FreeDragonTest, TurnRateFollowsTheStateAndReversesWhenBackingUp) {
    controllerOnly();
    drago->TurnSpeed = 40;
    drago->flyTurn = 20;
    drago->swimTurn = 10;
    struct Case {
        const char* name;
        bool fly, swim;
        float vertical, rate;
    };
    const Case cases[] = {
        {"walking forward", false, false, 1, 40}, {"walking backward", false, false, -1, -40},
        {"flying forward", true, false, 1, 20},   {"flying backward", true, false, -1, -20},
        {"swimming", false, true, 0.5f, 10},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because the dragon keeps the heading the former case left it
        // with.
        const float before = yaw();
        drago->fly = c.fly;
        drago->swim = c.swim;
        drago->horizontal = 1;
        drago->vertical = c.vertical;
        frames(1);
        // Each rate is multiplied by 3 and by the frame time: 40 gives 40 * 3 / 60 = 2 degrees in
        // one frame, flying at 20 gives 1 and swimming at 10 gives 0.5. Backing up gives the same
        // amount the other way.
        EXPECT_NEAR(wrap(yaw() - before), c.rate * 3 * kFrame, 0.02f) << c.name;
        drago->fly = drago->swim = false;
    }
}

TEST_F(FreeDragonTest, MovesByStateAndHoversBelowAFifthOfTheStick) {
    controllerOnly();
    drago->WalkSpeed = 10;
    drago->TrotSpeed = 20;
    drago->RunSpeed = 30;
    drago->flySpeed = 50;
    // One frame's step at speed 1 is 1/300 of a unit, so walking at 10 moves about 0.033 and
    // flying at 50 about 0.167. The tolerance of 0.001 is well below either.
    const float frameStep = kFrame / 5;
    struct Case {
        const char* name;
        bool fly, jump, down;
        float groundSpeed, vertical;
        Vector3 expected;  // in units of one frame's step of speed 1
    };
    // Climbing keeps the total speed at 50 and splits it evenly between up and forward, 50 * 0.707
    // or about 35.4 each. Adding a full 50 upward would make a climb faster than level flight.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"walk", false, false, false, 1, 1, {0, 0, 10}},
        {"trot", false, false, false, 2, 1, {0, 0, 20}},
        {"run at half stick", false, false, false, 3, 0.5f, {0, 0, 15}},
        {"no gait selected", false, false, false, 0, 1, {0, 0, 0}},
        {"fly straight", true, false, false, 1, 1, {0, 0, 50}},
        {"fly climbing", true, true, false, 1, 1, {0, 50 * d, 50 * d}},
        {"fly descending wins over climbing", true, true, true, 1, 1, {0, -50 * d, 50 * d}},
        {"hover below 0.1", true, false, false, 1, 0.05f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The flying cases leave the dragon off the ground, and the next case may be a walk, so
        // each one starts from the same place and facing.
        dragon->transform().setPositionAndRotation({0, 0.02f, 0}, engine::Quaternion(1, 0, 0, 0));
        drago->groundSpeed = c.groundSpeed;
        drago->fly = c.fly;
        drago->jump = c.jump;
        drago->down = c.down;
        drago->upDown = 0;
        drago->horizontal = 0;
        drago->vertical = c.vertical;
        // Cleared so that no gait request replaces the groundSpeed set just above; the case with 0
        // depends on no gait being chosen.
        drago->speed1 = drago->speed2 = drago->speed3 = false;
        const Vector3 before = dragon->transform().position();
        frames(1);
        const Vector3 moved = dragon->transform().position() - before;
        const Vector3 want = c.expected * frameStep;
        EXPECT_NEAR(moved.x, want.x, 1e-3f) << c.name;
        EXPECT_NEAR(moved.y, want.y, 1e-3f) << c.name;
        EXPECT_NEAR(moved.z, want.z, 1e-3f) << c.name;
    }
}

TEST_F(FreeDragonTest, HeldDeathRefiresEveryFrameAndTheGroundMoveStopsOutsideLocomotion) {
    controllerOnly();
    drago->WalkSpeed = 10;
    drago->death = true;
    // Twenty frames with the request held give the animator time to enter the death state, even
    // though the request is made again in each of them.
    frames(20);
    EXPECT_TRUE(drago->death) << "the request stays set until the input clears it";
    const auto* a = dragon->getComponent<engine::Animator>();
    EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isTag("Death"));
    // A full forward stick at walk speed 10 would move about 0.17 in five frames, far above the
    // tolerance, so a ground move that still ran would show.
    drago->vertical = 1;
    const Vector3 before = dragon->transform().position();
    frames(5);
    EXPECT_NEAR(engine::math::distance(dragon->transform().position(), before), 0, 1e-4f);
}

TEST_F(FreeDragonTest, LevelsOntoASlopeOnlyWhenBothProbesHit) {
    // A narrow strip under the hip alone: the chest probe misses, the fall probe still finds
    // ground. Far from the world origin, so a tilt toward it would show.
    resetEngine();
    engine::Engine& e = engine();
    auto strip = [&](Vector3 at, Vector3 size, Vector3 euler) -> engine::GameObject& {
        auto& g = e.createObject("Strip");
        g.setLayer(kGroundLayer);
        g.transform().setPosition(at);
        g.transform().setEulerAngles(euler);
        g.addComponent<engine::BoxCollider>().setSize(size);
        return g;
    };
    // The strip covers z from 39.5 to 40.1 with its top at height 0. The dragon stands at z 40
    // facing +Z, so the chest lies beyond the far edge.
    engine::GameObject& hipOnly = strip({40, -0.5f, 39.8f}, {2, 1, 0.6f}, Vector3(0));
    spawn({40, 0.02f, 40});
    dragon->getComponent<DragoInput>()->setEnabled(false);
    dragon->getComponent<engine::Rigidbody>()->setKinematic(true);
    frames(30);
    // These two make sure the set-up is the intended one. With both probes hitting, or neither,
    // the upright check below would prove nothing about a single hit.
    ASSERT_TRUE(drago->hit_Hip.collider);
    ASSERT_FALSE(drago->hit_Chest.collider);
    const engine::Quaternion q = dragon->transform().rotation();
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    EXPECT_NEAR(engine::math::angle(dragon->transform().up(), engine::vec3::up), 0, 0.5f);

    // Both probes on a 15° ramp: the body's up comes onto the ramp's normal.
    e.destroyImmediate(&hipOnly);
    // Four units long, so both probes land on it. The angle to world up says how far the body
    // tilts and not which way; 15 degrees is the ramp's own tilt.
    strip({40, -0.5f, 40}, {4, 1, 4}, {-15, 0, 0});
    // The body turns onto the slope over several frames, so it gets a full second before it is
    // measured.
    frames(60);
    ASSERT_TRUE(drago->hit_Hip.collider && drago->hit_Chest.collider);
    EXPECT_NEAR(engine::math::angle(dragon->transform().up(), engine::vec3::up), 15, 1.5f);
}

TEST_F(FreeDragonTest, InputWritesTheControllerFromKeysAndButtons) {
    key(KeyCode::W, true);
    key(KeyCode::LeftShift, true);
    key(KeyCode::C, true);
    key(KeyCode::Space, true);
    // The forward value is read after half a second of holding the key. The three flags need no
    // such time: one frame after the keys go up they must be false.
    frames(30);
    EXPECT_GT(drago->Vertical(), 0.5f);
    EXPECT_TRUE(drago->shift);
    EXPECT_TRUE(drago->down);
    EXPECT_TRUE(drago->jump);
    key(KeyCode::W, false);
    key(KeyCode::LeftShift, false);
    key(KeyCode::C, false);
    key(KeyCode::Space, false);
    frames(1);
    EXPECT_FALSE(drago->shift || drago->down || drago->jump);

    // Two fly-key presses in two frames: on, then off again.
    drago->cameraMove = false;
    key(KeyCode::Space, true);  // in the early jump the chest probe finds no ground to end flight
    frames(2);
    // The first press lasts one frame and must switch flight on. The key is then up for one frame,
    // so that the next press is seen as a new one and switches flight off.
    key(KeyCode::Q, true);
    frames(1);
    EXPECT_TRUE(drago->fly);
    key(KeyCode::Q, false);
    frames(1);
    pressKey(KeyCode::Q);
    EXPECT_FALSE(drago->fly);
    key(KeyCode::Space, false);

    // Number keys select a gait only in the frame they go down.
    key(KeyCode::Alpha3, true);
    frames(1);
    EXPECT_TRUE(drago->speed3);
    // The key is still held in this second frame, yet speed3 is false again, while the gait it
    // selected stays in groundSpeed.
    frames(1);
    EXPECT_FALSE(drago->speed3);
    EXPECT_EQ(drago->groundSpeed, 3);
    key(KeyCode::Alpha3, false);
}

TEST_F(FreeDragonTest, ShiftCyclesTheSpeedsFromTheStartSpeed) {
    struct Case {
        int startSpeed;
        const char* afterEachPress;  // the selected speed before any press, then after each
    };
    // Read from left to right: starting at 1, four presses select 2, 3, 1 and 2. Starting at 0 no
    // speed is selected, and the first press selects 1.
    const Case cases[] = {{1, "12312"}, {0, "-1231"}};
    for (const Case& c : cases) {
        resetEngine();
        GameData::resetLevelFlags();
        spawn({0, 10, 0});
        // Set between spawning and the first frame, because the start speed has to be there when
        // the controller starts.
        drago->StartSpeed = static_cast<DragonController::Ground>(c.startSpeed);
        input->SpeedShiftSwap = true;
        frames(1);
        auto selected = [&] { return drago->speed1 ? '1' : drago->speed2 ? '2' : drago->speed3 ? '3' : '-'; };
        std::string seen(1, selected());
        // Begins at 1 because the first character is the speed before any press, so a string of
        // five characters stands for four presses.
        for (size_t i = 1; i < std::string(c.afterEachPress).size(); ++i) {
            key(KeyCode::LeftShift, true);
            frames(1);
            EXPECT_TRUE(drago->shift) << "held Shift also sprints";
            key(KeyCode::LeftShift, false);
            frames(2);
            seen += selected();
        }
        EXPECT_EQ(seen, c.afterEachPress) << "StartSpeed " << c.startSpeed;
        // The counter is not wrapped round with the speeds. From start speed 1 it goes from 0 to 4
        // in four presses, and from 0 it goes from -1 to 3. The selected speed is the remainder by
        // 3, plus 1: 4 gives 2 and 3 gives 1.
        EXPECT_EQ(input->SpeedCont, c.startSpeed - 1 + static_cast<int>(seen.size()) - 1);
    }
}

TEST_F(FreeDragonTest, WithoutAMainCameraItWarnsAndMovesAlongTheWorldAxes) {
    resetEngine();
    // The capture has to stand before build, since the warning comes while the input starts in the
    // settling frames.
    engine::LogCapture log;
    build(false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, DragoInput::kNoCameraWarning));
    EXPECT_FALSE(input->m_Cam);
    key(KeyCode::W, true);
    frames(20);
    EXPECT_NEAR(input->m_Move.x, 0, 1e-4f);
    EXPECT_GT(input->m_Move.z, 0.5f);
    EXPECT_EQ(input->m_CamForward, Vector3(0)) << "kept, not taken from a camera";
}

TEST_F(FreeDragonTest, TheMoveFollowsTheCameraIncludingItsTilt) {
    // The orbit camera would set its own position and angles again, so it is switched off before
    // the camera is placed by hand.
    camera->getComponent<DragoOrbitCamera>()->setEnabled(false);
    // Turned 90 degrees and tilted down 45, the camera looks along about (0.71, -0.71, 0). Both
    // limits of 0.3 below lie well inside that, so they check the direction and not the exact
    // strength of the move.
    camera->transform().setPositionAndRotation({0, 8, 0}, engine::math::euler(45, 90, 0));
    key(KeyCode::W, true);
    frames(20);
    const Vector3 m = input->m_Move;
    EXPECT_GT(m.x, 0.3f) << "looking along +X";
    EXPECT_LT(m.y, -0.3f) << "looking down tilts the move down";
    EXPECT_NEAR(engine::math::magnitude(input->m_CamForward), 1, 1e-4f);
}

TEST_F(FreeDragonTest, AMoveWithNoDirectionKeepsTheFacing) {
    // No input at all, and a camera looking straight down, whose forward has no part along the
    // ground: neither gives a direction to turn toward.
    camera->getComponent<DragoOrbitCamera>()->setEnabled(false);
    // A facing of 30 degrees lies on no world axis, so a turn back toward +Z for want of a
    // direction would be seen.
    dragon->transform().setRotation(engine::math::euler(0, 30, 0));
    frames(10);
    const float before = yaw();
    frames(30);
    EXPECT_NEAR(wrap(yaw() - before), 0, 0.01f) << "no input";
    camera->transform().setPositionAndRotation({0, 10, 0}, engine::math::euler(90, 0, 0));
    key(KeyCode::W, true);
    frames(30);
    key(KeyCode::W, false);
    EXPECT_NEAR(wrap(yaw() - before), 0, 0.01f) << "camera looking straight down";
    // A direction of no length can turn into NaN when it is normalised or turned into an angle,
    // and NaN would then spread to the facing.
    EXPECT_TRUE(std::isfinite(drago->turnAmount));
}

TEST_F(FreeDragonTest, OrbitCameraFollowsTheRightStickAndDragsOffTheControls) {
    auto* orbit = camera->getComponent<DragoOrbitCamera>();
    const float yaw0 = orbit->yaw, pitch0 = orbit->pitch;
    Input::source().setRightStick({1, 0.5f});
    frames(30);
    Input::source().setRightStick({0, 0});
    // A full stick for 30 frames, half a second, turns the camera by half of stickSpeed in
    // degrees, give or take one.
    EXPECT_NEAR(orbit->yaw - yaw0, orbit->stickSpeed * 0.5f, 1);
    EXPECT_LT(orbit->pitch, pitch0) << "stick up looks up";
    const Vector3 look =
        engine::math::normalized(dragon->transform().position() - camera->transform().position());
    // A dot product above 0.9 means within about 26 degrees, which leaves room for a camera that
    // aims at a point above the dragon's feet.
    EXPECT_GT(engine::math::dot(look, camera->transform().forward()), 0.9f) << "still looking at the dragon";

    // A drag across empty screen turns the camera; one that starts on an on-screen button does not.
    auto& buttonObject = engine().createObject("Button");
    auto& button = buttonObject.addComponent<engine::TouchButtonControl>();
    button.rect = engine::Rect{0, 0, 0.2f, 0.2f};
    struct Case {
        const char* name;
        engine::Vector2 from;
        bool turns;
    };
    // The touch at (50, 50) starts inside the button's corner of the screen and the one at (900,
    // 500) outside it. Both then move the same 80 across, so the starting point alone decides.
    const Case cases[] = {{"empty screen", {900, 500}, true}, {"on the button", {50, 50}, false}};
    for (const Case& c : cases) {
        const float before = orbit->yaw;
        Input::source().touchBegin(3, c.from);
        // The touch and its move fall in separate frames, so the camera first sees where the
        // finger starts and then how far it went. The last frame lets the lift arrive before the
        // next case uses the same finger number.
        frames(1);
        Input::source().touchMove(3, c.from + engine::Vector2(80, 0));
        frames(1);
        Input::source().touchEnd(3);
        frames(1);
        EXPECT_EQ(orbit->yaw != before, c.turns) << c.name;
    }
}

}  // namespace
}  // namespace dragon
