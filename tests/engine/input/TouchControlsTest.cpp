/*
 * Drives the on-screen stick and buttons with scripted touches and checks what the rest of the
 * engine then reads from them. Touches, keys and controller buttons go into one InputSource, a
 * stepped frame turns them into state, and the tests read that state from the active device, the
 * Input functions and the controls themselves. Input set between two frames is seen only after the
 * next one, so most checks follow a call to frame(). Later tests cover the manager's global
 * switch, scene data, the lists kept for drawing and physical sizing by pixel density.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchManager.h"
#include "engine/input/TouchStickControl.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// On a 1280×720 screen: the stick in the lower left (centre 192,180; reach 72 px), the fire
// button in the lower right, the jump button beside it.
class TouchControls : public testing::Test {
protected:
    // All three controls sit on one object, so hiding or destroying the object of any of them
    // takes the other two with it. The manager has an object of its own and stays active when the
    // controls are hidden.
    TouchControls() {
        GameObject& ui = engine.createObject("Controls");
        stick = &ui.addComponent<TouchStickControl>();
        stick->rect = {0, 0, 0.3f, 0.5f};
        fire = &ui.addComponent<TouchButtonControl>();
        fire->rect = {0.8f, 0, 0.2f, 0.3f};
        fire->control = DeviceControl::Action1;
        jump = &ui.addComponent<TouchButtonControl>();
        jump->rect = {0.6f, 0, 0.2f, 0.3f};
        jump->control = DeviceControl::Action2;
        manager = &engine.createObject("Manager").addComponent<TouchManager>();
    }
    void frame() { engine.step(1.0f / 60); }
    const InputDevice& device() { return InputManager::activeDevice(); }

    // Points in pixels with y counted upwards from the bottom. The fire rectangle covers x 1024 to
    // 1280 and y 0 to 216, the jump rectangle x 768 to 1024 with the same height, so each point
    // lies inside just one button.
    static constexpr Vector2 kStickCentre{192, 180};
    static constexpr Vector2 kOnFire{1150, 100};
    static constexpr Vector2 kOnJump{900, 100};

    // Must stay the first member: members are initialised in declaration order, so the engine
    // exists before src is bound and before the constructor body creates objects.
    Engine engine;
    InputSource& src = Input::source();
    TouchStickControl* stick;
    TouchButtonControl* fire;
    TouchButtonControl* jump;
    TouchManager* manager;
};

TEST_F(TouchControls, WasPressedAndWasReleasedLastExactlyOneFrameWhateverPressesTheButton) {
    // Three ways to press the same action: a finger on the fire button, controller button 0 and
    // the J key all have to arrive at action1 with the same timing.
    struct Source {
        const char* name;
        std::function<void(bool)> press;
    } sources[] = {
        {"touch button", [&](bool on) { on ? src.touchBegin(7, kOnFire) : src.touchEnd(7); }},
        {"controller button", [&](bool on) { src.setDeviceButton(0, on); }},
        {"key", [&](bool on) { src.setKey(KeyCode::J, on); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        std::vector<bool> pressed, down, up;
        // The press is set before frame 1 and the release before frame 4. The action is therefore
        // held in frames 1, 2 and 3, wasPressed is true in frame 1 alone and wasReleased in frame
        // 4 alone. Frames 4 and 5 also leave the action idle for the next source, which runs on
        // the same engine.
        for (int f = 0; f < 6; ++f) {
            if (f == 1) s.press(true);
            if (f == 4) s.press(false);
            frame();
            pressed.push_back(device().action1().isPressed());
            down.push_back(device().action1().wasPressed());
            up.push_back(device().action1().wasReleased());
            EXPECT_FALSE(device().action2().isPressed());
        }
        EXPECT_THAT(pressed, testing::ElementsAre(false, true, true, true, false, false));
        EXPECT_THAT(down, testing::ElementsAre(false, true, false, false, false, false));
        EXPECT_THAT(up, testing::ElementsAre(false, false, false, false, true, false));
    }
}

TEST_F(TouchControls, OnlyATouchThatBeginsOnAButtonPressesItAndThatFingerKeepsIt) {
    // At y 500 the finger is above the 216 px tops of both buttons, and x 700 is right of the
    // stick's 384 px wide rectangle, so it starts on no control.
    src.touchBegin(1, {700, 500});  // above the buttons
    frame();
    src.touchMove(1, kOnFire);
    frame();
    EXPECT_FALSE(fire->isPressed()) << "sliding onto a button does not press it";
    // Finger 1 still rests on the button here, so the button has to pick the finger that began on
    // it, not merely one that is inside its rectangle.
    src.touchBegin(2, kOnFire);
    frame();
    EXPECT_TRUE(device().action1().wasPressed());
    EXPECT_EQ(fire->fingerId(), 2);
    src.touchMove(2, {640, 700});
    frame();
    EXPECT_TRUE(device().action1().isPressed()) << "the finger keeps it wherever it goes";
    src.touchEnd(2);
    frame();
    EXPECT_TRUE(device().action1().wasReleased());
}

TEST_F(TouchControls, ADisabledButtonGivesNoInput) {
    fire->setEnabled(false);
    src.touchBegin(1, kOnFire);
    frame();
    EXPECT_FALSE(device().action1().isPressed());
    EXPECT_FALSE(device().action1().wasPressed());
    // The named button reads the same on-screen control as action1, so both routes must stay
    // silent.
    EXPECT_FALSE(Input::getButton("Fire1"));

    // Switched on under a finger that is already down: still nothing until a new touch.
    fire->setEnabled(true);
    frame();
    EXPECT_FALSE(device().action1().isPressed());
    // The old finger lifts and a new one lands before the same frame; the new id is what makes
    // this count as a fresh touch.
    src.touchEnd(1);
    src.touchBegin(2, kOnFire);
    frame();
    EXPECT_TRUE(device().action1().wasPressed());
    EXPECT_TRUE(Input::getButtonDown("Fire1"));

    // Switched off while held: it lets go.
    fire->setEnabled(false);
    frame();
    EXPECT_TRUE(device().action1().wasReleased());
    EXPECT_FALSE(fire->isPressed());

    // So does a button whose object is hidden.
    src.touchBegin(3, kOnJump);
    frame();
    EXPECT_TRUE(device().action2().isPressed());
    // This hides the shared object, and with it the stick and the fire button. Finger 3 is still
    // down, so the release comes from the hiding and not from the touch.
    jump->gameObject().setActive(false);
    frame();
    EXPECT_FALSE(device().action2().isPressed());
}

TEST_F(TouchControls, SwitchingControlsOffSilencesEveryOnScreenControl) {
    // 36 px is half of the stick's 72 px reach, enough to count as pressed.
    src.touchBegin(1, kStickCentre + Vector2(36, 0));
    src.touchBegin(2, kOnFire);
    frame();
    ASSERT_TRUE(device().leftStick().isPressed());
    ASSERT_TRUE(device().action1().isPressed());

    manager->setControlsEnabled(false);
    // Finger 3 lands while the switch is off and stays down, which matters again once the controls
    // are back on.
    src.touchBegin(3, kOnJump);
    frame();
    EXPECT_FALSE(manager->controlsEnabled());
    EXPECT_FALSE(device().leftStick().isPressed());
    EXPECT_EQ(device().leftStick().value(), Vector2(0));
    EXPECT_FALSE(device().action1().isPressed());
    EXPECT_FALSE(device().action2().isPressed());
    EXPECT_FALSE(stick->isPressed() || fire->isPressed() || jump->isPressed());

    // The controller and the keys are not on-screen controls.
    src.setDeviceButton(0, true);
    frame();
    EXPECT_TRUE(device().action1().isPressed());
    // No frame runs between this release and the switch below, so the next frame handles both and
    // action1 has no other source left holding it.
    src.setDeviceButton(0, false);

    // Back on: fingers already down do not press; new touches do.
    manager->setControlsEnabled(true);
    frame();
    EXPECT_FALSE(stick->isPressed() || fire->isPressed() || jump->isPressed());
    // Finger 3 still rests on the same button from the time it was off; it must not block finger
    // 4.
    src.touchBegin(4, kOnJump);
    frame();
    EXPECT_TRUE(device().action2().wasPressed());
}

TEST_F(TouchControls, EverySceneStartsWithTheControlsOnUnlessItsManagerSaysOtherwise) {
    manager->setControlsEnabled(false);
    // The switch was turned off in the previous scene and must not carry over. From here on the
    // test uses only controls it creates itself.
    ASSERT_TRUE(engine.loadSceneNow("TestScene"));
    GameObject& go = engine.createObject("Buttons");
    auto& b = go.addComponent<TouchButtonControl>();
    // The rectangle covers the whole screen, so a touch at (10, 10) is sure to hit it.
    b.rect = {0, 0, 1, 1};
    src.touchBegin(1, {10, 10});
    frame();
    EXPECT_TRUE(b.isPressed());

    // A manager that wakes with the switch off.
    GameObject& m = engine.createObject("Quiet");
    // The object is made inactive first so that the manager does not wake while being added. That
    // leaves time to set its field before setActive(true) wakes it.
    m.setActive(false);
    auto& quiet = m.addComponent<TouchManager>();
    quiet.controlsEnabledOnWake = false;
    m.setActive(true);
    frame();
    // Finger 1 never lifted, so the waking manager also has to release a button that is already
    // held.
    EXPECT_FALSE(b.isPressed());
}

TEST_F(TouchControls, TheStickFollowsTheFingerWithinItsReach) {
    src.touchBegin(1, kStickCentre + Vector2(36, 0));
    frame();
    EXPECT_TRUE(device().leftStick().wasPressed());
    // An offset of 36 px over a reach of 72 px gives 0.5.
    EXPECT_NEAR(device().leftStick().x(), 0.5f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-5f) << "the axes read the on-screen stick too";

    // Far outside its rectangle: pinned to the edge of its reach, pointing at the finger.
    src.touchMove(1, kStickCentre + Vector2(300, 400));
    frame();
    EXPECT_NEAR(device().leftStick().x(), 0.6f, 1e-5f);
    EXPECT_NEAR(device().leftStick().y(), 0.8f, 1e-5f);
    const Vector2 knob = stick->knobPosition();
    EXPECT_NEAR(glm::length(knob - kStickCentre), 72, 1e-3f);
    EXPECT_FALSE(device().leftStick().wasPressed());

    src.touchEnd(1);
    frame();
    EXPECT_TRUE(device().leftStick().wasReleased());
    EXPECT_EQ(device().leftStick().value(), Vector2(0));
    EXPECT_EQ(stick->knobPosition(), kStickCentre);
}

TEST(TouchControlData, ControlsAndTheirSwitchComeFromSceneData) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the engine is asked to load it.
    std::ofstream(dir.path() / "Pad.scene.json") << R"({ "objects": [
        { "name": "Pad", "components": [
            { "type": "TouchStickControl", "rect": [0, 0, 0.5, 0.5], "radius": 0.2 },
            { "type": "TouchButtonControl", "rect": [0.5, 0, 0.5, 0.5], "control": "Action3" },
            { "type": "TouchManager", "controlsEnabled": false } ] } ] })";
    std::ofstream(dir.path() / "Typo.scene.json") << R"({ "objects": [
        { "name": "Pad", "components": [ { "type": "TouchButtonControl", "control": "Action5" } ] } ] })";
    // A plain test with its own engine, because the asset folder has to be given at construction.
    // The folder is declared first and so outlives the engine.
    Engine engine(EngineConfig{.assetDir = dir.path()});
    ASSERT_TRUE(engine.loadSceneNow("Pad"));
    GameObject* pad = engine.find("Pad");
    auto* stick = pad->getComponent<TouchStickControl>();
    auto* button = pad->getComponent<TouchButtonControl>();
    // The scene gives the stick no "control" key, so this is the default.
    EXPECT_EQ(stick->control, DeviceControl::LeftStick);
    EXPECT_FLOAT_EQ(stick->radius, 0.2f);
    EXPECT_EQ(button->control, DeviceControl::Action3);
    EXPECT_EQ(button->rect, (Rect{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_FALSE(pad->getComponent<TouchManager>()->controlsEnabled());

    pad->getComponent<TouchManager>()->setControlsEnabled(true);
    // The button covers x 640 to 1280 and y 0 to 360, so this point lies on it.
    Input::source().touchBegin(1, {1000, 100});
    engine.step(0.02f);
    EXPECT_TRUE(InputManager::activeDevice().action3().wasPressed());

    // Capturing starts before the load so that its error is caught. The message has to name the
    // component type and the field, which is what leads an author to the typo.
    LogCapture log;
    EXPECT_FALSE(engine.loadSceneNow("Typo"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "TouchButtonControl.control"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A button switched off on a visible object gives no input but stays listed for drawing (the front
// end skips the ones on hidden objects); destroyed, it is listed nowhere.
TEST_F(TouchControls, ASwitchedOffButtonIsDrawnButNotPressed) {
    auto& input = engine.system<InputSystem>();
    auto listed = [](const std::vector<TouchControl*>& list, TouchControl* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    fire->setEnabled(false);
    // No frame has run since the button was switched off: the lists follow setEnabled at once.
    EXPECT_FALSE(listed(input.touchControls(), fire));
    EXPECT_TRUE(listed(input.switchedOffControls(), fire));
    src.touchBegin(3, kOnFire);
    frame();
    EXPECT_FALSE(device().action1().isPressed());
    // The finger lifts before the button comes back on, so no touch is left over for the later
    // steps.
    src.touchEnd(3);
    frame();
    fire->setEnabled(true);
    EXPECT_TRUE(listed(input.touchControls(), fire));
    EXPECT_FALSE(listed(input.switchedOffControls(), fire));

    fire->gameObject().setActive(false);
    EXPECT_FALSE(listed(input.switchedOffControls(), fire)) << "hidden while on: not listed";
    fire->gameObject().setActive(true);
    jump->setEnabled(false);
    EXPECT_TRUE(listed(input.switchedOffControls(), jump));
    // The object is also the one jump sits on, so the switched-off jump button goes too and the
    // list ends up empty.
    engine.destroyImmediate(&fire->gameObject());
    EXPECT_TRUE(input.switchedOffControls().empty());
}

// On a touch screen the buttons and the stick take their physical sizes from the screen's pixel
// density: on a dense phone the designed fractions would be too big, on a small one too small.
TEST_F(TouchControls, OnATouchScreenControlsHaveTheirPhysicalSize) {
    struct Case {
        const char* what;
        float dpi;
        float fireSideMm, stickRadiusMm;
    };
    // The expected sizes fit a button kept between 9 and 11 mm and a stick radius kept between 6
    // and 8 mm. At 400 dpi the 216 px side is 216 / 400 * 25.4 = 13.7 mm and comes down to 11,
    // while the 72 px radius is 4.6 mm and goes up to 6.
    const Case cases[] = {
        {"a dense phone: the 216 px button would be 13.7 mm", 400, 11, 6},  // stick 72 px = 4.6 mm
        {"a coarse screen: the button would be 57 mm", 96, 11, 8},
        {"a very dense one: the button would be 8.6 mm", 640, 9, 6},
    };
    const float mm = 25.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::setDpi(c.dpi);
        Screen::setTouchScreen(true);
        const Rect r = fire->pixelRect();
        // The shorter side is measured because the designed button is 256 by 216 px, not square.
        EXPECT_NEAR(std::min(r.width, r.height) / c.dpi * mm, c.fireSideMm, 0.01);
        // Anchored at the lower right corner as designed.
        EXPECT_NEAR(r.x + r.width, 1280, 0.01);
        EXPECT_NEAR(r.y, 0, 0.01);
        EXPECT_NEAR(stick->radiusPixels() / c.dpi * mm, c.stickRadiusMm, 0.01);
        // A press lands where the button is drawn now.
        const Vector2 inside{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // The point is taken from the current rectangle: at 96 dpi, 11 mm is only about 42 px, so
        // a fixed point such as kOnFire could miss the button.
        src.touchBegin(3, inside);
        frame();
        EXPECT_TRUE(device().action1().isPressed());
        src.touchEnd(3);
        frame();
    }
    // These settings are static and would reach later tests. The loop uses EXPECT and not ASSERT,
    // so a failed case still gets here.
    Screen::setTouchScreen(false);
    Screen::setDpi(160);
    EXPECT_EQ(fire->pixelRect().width, 256);  // the designed fraction again
}

}  // namespace
}  // namespace engine
