/*
 * Tests keys, axes, virtual buttons, touches, the mouse and replay by pushing raw events into the
 * InputSource and reading the answers from the static Input queries. Events wait in the source
 * until the engine steps, so a check has three parts: send events, run a frame, query. The step
 * works out held states, one-frame edges and touch phases, and the queries give that frame's
 * answers until the next step. The last test keeps the InputState after each step and feeds it to
 * a second engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Long enough for easing to show: at 3 per second an axis moves 0.3 in one frame, and the expected
// values below depend on it.
constexpr float kDt = 0.1f;

class InputTest : public testing::Test {
protected:
    void frame() { engine.step(kDt); }
    // Declared before src, because members are built in order and Input::source() is to be asked
    // only once the engine exists.
    Engine engine;
    InputSource& src = Input::source();
};

TEST_F(InputTest, KeyEdgesHoldForTheFrameTheyHappenIn) {
    src.keyDown(KeyCode::Space);
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKey("space"));
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
    src.keyUp(KeyCode::Space);
    frame();
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));

    // Pressed and let go between two frames: the press is not lost.
    src.keyDown(KeyCode::E);
    src.keyUp(KeyCode::E);
    frame();
    // Both edges show in the same frame, while the held state is that after the last event, so
    // getKey is false.
    EXPECT_TRUE(Input::getKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::E));
    EXPECT_FALSE(Input::getKey(KeyCode::E));

    // Events between frames do not show until the next frame starts.
    src.keyDown(KeyCode::Q);
    EXPECT_FALSE(Input::getKey(KeyCode::Q));
}

TEST_F(InputTest, KeysHaveNamesBothWays) {
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"Space", KeyCode::Space}, {"Escape", KeyCode::Escape},      {"LeftArrow", KeyCode::LeftArrow},
        {"A", KeyCode::A},         {"Alpha1", KeyCode::Alpha1},      {"LeftShift", KeyCode::LeftShift},
        {"F12", KeyCode::F12},     {"BackQuote", KeyCode::BackQuote}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(c.key), c.name);
        EXPECT_EQ(keyFromName(c.name), c.key);
    }
    // Lookup ignores case and takes "1" as a second name for Alpha1; a name it does not know gives
    // nullopt rather than KeyCode::None.
    EXPECT_EQ(keyFromName("leftarrow"), KeyCode::LeftArrow);
    EXPECT_EQ(keyFromName("1"), KeyCode::Alpha1);
    EXPECT_EQ(keyFromName("Spacebar"), std::nullopt);

    LoadContext ctx(engine, "keys.json");
    KeyCode k{};
    FieldCodec<KeyCode>::read(nlohmann::json("Q"), k, ctx);
    EXPECT_EQ(k, KeyCode::Q);
    EXPECT_THROW(FieldCodec<KeyCode>::read(nlohmann::json("Kew"), k, ctx), DataError);
}

TEST_F(InputTest, AxisFromKeysEasesInAndOutAndTurnsRoundFromTheMiddle) {
    // Keys move the axis by 3 per second towards the held direction and back to 0 when let go.
    struct Step {
        // Each row is one frame. Letting go from 1.0 gives 1.0 - 0.3 = 0.7. Pressing A then gives
        // -0.3 and not 0.4, as a turn to the other side starts from 0. With A and D both held the
        // target is 0, so -0.3 eases back to 0.
        const char* action;
        KeyCode key;
        bool down;
        float horizontal, raw;
    } steps[] = {
        {"press right", KeyCode::RightArrow, true, 0.3f, 1},
        {"hold", KeyCode::None, false, 0.6f, 1},
        {"hold", KeyCode::None, false, 0.9f, 1},
        {"hold", KeyCode::None, false, 1.0f, 1},
        {"let go", KeyCode::RightArrow, false, 0.7f, 0},
        {"press A", KeyCode::A, true, -0.3f, -1},
        {"press D too", KeyCode::D, true, 0.0f, 0},
        {"let go of A", KeyCode::A, false, 0.3f, 1},
    };
    for (const Step& s : steps) {
        if (s.key != KeyCode::None) src.setKey(s.key, s.down);
        frame();
        EXPECT_NEAR(Input::getAxis("Horizontal"), s.horizontal, 1e-5f) << s.action;
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), s.raw) << s.action;
        EXPECT_EQ(Input::getAxis("Vertical"), 0) << s.action;
    }
    src.keyDown(KeyCode::W);
    frame();
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.3f, 1e-5f);
}

TEST_F(InputTest, TheDeviceStickDrivesTheAxesWhenItIsPushedFurtherThanTheKeys) {
    src.setStick({-0.8f, 0.5f});
    frame();
    // The stick is taken as it stands, with no easing: one frame of keys could reach only 0.3.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.8f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.5f);
    src.setStick({0.1f, 0.1f});  // inside the dead zone
    src.keyDown(KeyCode::RightArrow);
    frame();
    // The keys ease from 0 and not from the -0.8 the stick gave a frame earlier.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0);
}

TEST_F(InputTest, VirtualButtonsFollowTheirKeysMouseButtonsAndDeviceButtons) {
    // Each row ties one physical input to a virtual button; a button with several rows must answer
    // to each of them alone.
    struct Case {
        const char* button;
        std::function<void(bool)> drive;
    } cases[] = {
        {"Fire1", [&](bool on) { src.setKey(KeyCode::LeftControl, on); }},
        {"Fire1", [&](bool on) { src.setMouseButton(0, on); }},
        {"Fire1", [&](bool on) { src.setDeviceButton(0, on); }},
        {"Fire2", [&](bool on) { src.setKey(KeyCode::LeftAlt, on); }},
        {"Fire2", [&](bool on) { src.setMouseButton(1, on); }},
        {"Fire3", [&](bool on) { src.setKey(KeyCode::LeftShift, on); }},
        {"Fire3", [&](bool on) { src.setMouseButton(2, on); }},
        {"Jump", [&](bool on) { src.setKey(KeyCode::Space, on); }},
        {"Jump", [&](bool on) { src.setDeviceButton(3, on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.drive(true);
        frame();
        EXPECT_TRUE(Input::getButton(c.button));
        EXPECT_TRUE(Input::getButtonDown(c.button));
        for (const char* other : {"Fire1", "Fire2", "Fire3", "Jump"}) {
            if (std::string_view(other) != c.button) {
                EXPECT_FALSE(Input::getButton(other)) << other;
            }
        }
        frame();
        EXPECT_TRUE(Input::getButton(c.button));
        EXPECT_FALSE(Input::getButtonDown(c.button));
        c.drive(false);
        frame();
        EXPECT_FALSE(Input::getButton(c.button));
        EXPECT_TRUE(Input::getButtonUp(c.button));
        frame();
    }
    // Unknown names read as not pressed or 0 and log an error with the name. The capture has to
    // exist before the queries that log.
    LogCapture log;
    EXPECT_FALSE(Input::getButton("Fire9"));
    EXPECT_EQ(Input::getAxis("Sideways"), 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Fire9"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Sideways"));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesOneFrameAtATime) {
    using P = TouchPhase;
    // Lists finger and phase in index order, so ElementsAre checks the number and order of touches
    // as well as their phases.
    auto phases = [] {
        std::vector<std::pair<int, P>> out;
        for (int i = 0; i < Input::touchCount(); ++i)
            out.emplace_back(Input::getTouch(i).fingerId, Input::getTouch(i).phase);
        return out;
    };
    src.touchBegin(3, {100, 200});
    frame();
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(3, P::Began)));
    EXPECT_EQ(Input::getTouch(0).position, Vector2(100, 200));
    frame();
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(3, P::Stationary)));
    src.touchMove(3, {130, 190});
    src.touchBegin(5, {600, 50});
    frame();
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(3, P::Moved), std::pair(5, P::Began)));
    // Movement since the last frame: (130, 190) - (100, 200) = (30, -10).
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(30, -10));
    src.touchEnd(3, {140, 190});
    src.touchCancel(5);
    frame();
    // A finished touch stays listed for one frame, so its end and last position can be read; after
    // that it is gone, and an index past the end gives a touch with fingerId -1.
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(3, P::Ended), std::pair(5, P::Canceled)));
    EXPECT_EQ(Input::getTouch(0).position, Vector2(140, 190));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::getTouch(0).fingerId, -1);

    // A tap quicker than a frame still begins before it ends.
    src.touchBegin(1, {10, 10});
    src.touchEnd(1);
    frame();
    // A touch has one phase at a time, so the end waits a frame, unlike the key tapped between
    // frames, which shows both edges at once.
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(1, P::Began)));
    frame();
    EXPECT_THAT(phases(), testing::ElementsAre(std::pair(1, P::Ended)));
}

TEST_F(InputTest, MouseAndLosingFocus) {
    src.setMousePosition({320, 40});
    src.setMouseButton(0, true);
    src.keyDown(KeyCode::K);
    src.touchBegin(0, {1, 1});
    frame();
    EXPECT_EQ(Input::mousePosition(), Vector3(320, 40, 0));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButton(1));
    src.setMousePosition({330, 20});
    frame();
    // The mouse axes are pixels moved times 0.1: 330 - 320 = 10 gives 1, and 20 - 40 = -20 gives
    // -2.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -2.0f);
    // Lets go of what is held: the key and the button report a normal release, but the touch is
    // Canceled, not Ended.
    src.releaseAll();
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::K));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, ARecordedSessionPlaysBackFrameForFrame) {
    std::vector<std::function<void()>> script = {
        [&] {
            src.keyDown(KeyCode::W);
            src.touchBegin(2, {50, 60});
            src.setMousePosition({5, 6});
        },
        [&] {
            src.touchMove(2, {55, 70});
            src.setStick({0.5f, -1});
            src.setDeviceButton(1, true);
        },
        [&] {
            src.keyDown(KeyCode::X);
            src.keyUp(KeyCode::X);
            src.touchBegin(4, {9, 9});
        },
        [&] {
            src.keyUp(KeyCode::W);
            src.touchEnd(2, {58, 71});
            src.setMouseButton(2, true);
        },
        [&] {
            src.touchCancel(4);
            src.setDeviceButton(1, false);
            src.setDeviceButton(1, true);
        },
        [] {},
    };
    std::vector<InputState> recorded;
    for (auto& s : script) {
        s();
        frame();
        recorded.push_back(engine.system<InputSystem>().state());
    }

    Engine replay;
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Asked for again and not through src, which was bound before this second engine existed.
        // The state must be fed before the step that plays it.
        Input::source().feed(recorded[i]);
        replay.step(kDt);
        EXPECT_EQ(replay.system<InputSystem>().state(), recorded[i]) << "frame " << i;
    }
}

}  // namespace
}  // namespace engine
