// SDL events as the game receives them: positions in drawable pixels from the lower left, the
// mouse doubling as a touch, the second set of action keys, Escape as back, and arrow swipes; and
// a script's key lines, which must do exactly what the same keys do on a keyboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/Script.h"
#include "engine/core/Screen.h"
#include "platform/input/InputEvent.h"
#include "platform/sdl/SdlInput.h"

namespace {

// Feeds hand-built SDL events through SdlInput and compares the result, as formatted text, with
// expected lines. Small builders fill in just the fields a test needs and leave the rest zero; the
// fixture's feed translates them in order, while events that follow on later frames are collected
// by calling due once a frame. The last test replays the same key through SdlInput and through a
// parsed script and demands identical output. Whether the second action keys work is
// application-wide state, so the tests that switch it off switch it on again at the end.
SDL_Event key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}
SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Finger positions are fractions of the window, 0 to 1 with y growing downwards, unlike the
// mouse's window points. On the 1280 x 720 drawable, (0.5, 0.25) becomes 640 and (1 - 0.25) * 720
// = 540.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event pad(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

SDL_Event axis(Uint8 which, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    // One line per game event, in order; an empty list means the input must produce nothing.
    std::vector<std::string> expected;
};

// Each test gets a new fixture and so a fresh SdlInput, but successive feed calls within one test
// share it and its state carries over.
class InputTranslationTest : public testing::Test {
protected:
    // A 640 x 360 window on a display with two pixels per point.
    void SetUp() override { input_.setSizes(640, 360, 1280, 720); }
    // Runs translate alone, so the result holds just what the events cause at once; anything
    // scheduled for later frames stays in input_ until due is called.
    std::vector<std::string> feed(const std::vector<SDL_Event>& events, uint64_t frame = 0) {
        std::vector<platform::InputEvent> out;
        for (const SDL_Event& e : events) input_.translate(e, frame, out);
        std::vector<std::string> text;
        for (const auto& e : out) text.push_back(platform::formatEvent(e));
        return text;
    }
    platform::SdlInput input_;
};

TEST_F(InputTranslationTest, EventsBecomeGameInput) {
    // The order of these cases matters, because they share one SdlInput. The first pad case ends
    // with a mouse press, which is why the next one expects "pad-active 1" again; the right stick
    // case then starts with the pad already in use. Mouse points double on the way: (10, 20)
    // becomes x 20 and y 720 - 40 = 680.
    const Case cases[] = {
        {"mouse is a mouse and finger 0",
         {mouseButton(true, 10, 20), mouseMove(30, 20), mouseButton(false, 30, 20)},
         {"mouse-down 0 20 680", "touch-began 0 20 680", "mouse-move 60 680", "touch-moved 0 60 680",
          "mouse-up 0 60 680", "touch-ended 0 60 680"}},
        {"fingers count from 1",
         {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f)},
         {"touch-began 1 640 540", "touch-ended 1 640 360"}},
        {"Z and ; press action buttons",
         {key(SDLK_z, true), key(SDLK_SEMICOLON, false)},
         {"key-down Z", "button-down 1", "key-up Semicolon", "button-up 4"}},
        {"Escape asks the scene to go back", {key(SDLK_ESCAPE, true)}, {"key-down Escape", "back"}},
        {"key repeats are not new presses", {key(SDLK_SPACE, true, true)}, {}},
        {"Space and X jump, C glides",
         {key(SDLK_SPACE, true), key(SDLK_x, false), key(SDLK_c, true)},
         {"key-down Space", "button-down 2", "key-up X", "button-up 2", "key-down C", "button-down 3"}},
        {"a pad in use hides the on-screen controls until the mouse is used",
         {pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
          mouseButton(true, 0, 0)},
         {"pad-active 1", "button-down 2", "stick -1 0", "pad-active 0", "mouse-down 0 0 720",
          "touch-began 0 0 720"}},
        {"pad X fires, A jumps, B glides, Y is action 4",
         {pad(SDL_CONTROLLER_BUTTON_X, true), pad(SDL_CONTROLLER_BUTTON_A, true),
          pad(SDL_CONTROLLER_BUTTON_B, true), pad(SDL_CONTROLLER_BUTTON_Y, false)},
         {"pad-active 1", "button-down 1", "button-down 2", "button-down 3", "button-up 4"}},
        {"the right stick looks around, resting below the dead zone",
         {axis(SDL_CONTROLLER_AXIS_RIGHTX, 1), axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.5f),
          axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.1f), axis(SDL_CONTROLLER_AXIS_RIGHTY, 0.05f)},
         {"right-stick 1 0", "right-stick 1 0.499984741", "right-stick 0 0.499984741", "right-stick 0 0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(feed(c.events), c.expected) << c.name;
}

TEST_F(InputTranslationTest, ASceneCanSwitchTheSecondActionKeysOff) {
    engine::Application::setExtraActionKeys(false);
    EXPECT_EQ(feed({key(SDLK_c, true), key(SDLK_SPACE, true), key(SDLK_j, true)}),
              (std::vector<std::string>{"key-down C", "key-down Space", "key-down J"}));
    engine::Application::setExtraActionKeys(true);
    // The release still gives "button-up 3" although the press above gave no button-down, so a
    // key's action follows the setting at the moment of its own event.
    EXPECT_EQ(feed({key(SDLK_c, false)}), (std::vector<std::string>{"key-up C", "button-up 3"}));
}

TEST_F(InputTranslationTest, ArrowsSwipeOnlyWhereTheSceneHasNoStick) {
    EXPECT_EQ(feed({key(SDLK_LEFT, true)}), std::vector<std::string>{"key-down LeftArrow"});
    input_.setArrowSwipes(true);
    EXPECT_EQ(feed({key(SDLK_UP, true)}, 10),
              (std::vector<std::string>{"key-down UpArrow", "touch-began 90 640 360"}));
    // The drag goes on over the next frames, upwards (y grows) by 12% of the screen height.
    std::vector<std::string> later;
    // The swipe began on frame 10, so that frame adds nothing. Twelve percent of 720 is 86.4:
    // frame 11 is halfway at 360 + 43.2, frame 12 reaches 446.4, frame 13 lifts the finger there,
    // and frame 14 shows that nothing follows.
    for (uint64_t f = 10; f <= 14; ++f) {
        std::vector<platform::InputEvent> out;
        input_.due(f, out);
        for (const auto& e : out) later.push_back(std::to_string(f) + " " + platform::formatEvent(e));
    }
    EXPECT_EQ(later, (std::vector<std::string>{"11 touch-moved 90 640 403.200012",
                                               "12 touch-moved 90 640 446.399994",
                                               "13 touch-ended 90 640 446.399994"}));
}

TEST_F(InputTranslationTest, AScriptsKeyLinesDoWhatTheKeysDoOnAKeyboard) {
    struct KeyCase {
        const char* name;  // as a script writes it
        SDL_Keycode key;
    };
    const KeyCase keys[] = {{"Space", SDLK_SPACE},   {"Z", SDLK_z},        {"X", SDLK_x},
                            {"C", SDLK_c},           {"V", SDLK_v},        {"Semicolon", SDLK_SEMICOLON},
                            {"Escape", SDLK_ESCAPE}, {"F1", SDLK_F1},      {"H", SDLK_h},
                            {"F3", SDLK_F3},         {"UpArrow", SDLK_UP}, {"LeftArrow", SDLK_LEFT},
                            {"J", SDLK_j},           {"space", SDLK_SPACE}};
    // "frame event" in the order they reach the game, and the front end's toggles.
    using Seen = std::vector<std::string>;
    // The frame number is part of the text, so the right event on the wrong frame counts as a
    // difference.
    auto lines = [](uint64_t f, const std::vector<platform::InputEvent>& out, Seen& seen) {
        for (const auto& e : out) seen.push_back(std::to_string(f) + " " + platform::formatEvent(e));
    };
    // Help goes before the collider view for both sources, so the comparison does not depend on
    // which was read first.
    auto toggles = [](uint64_t f, bool help, bool debugDraw, Seen& seen) {
        if (help) seen.push_back(std::to_string(f) + " controls overlay");
        if (debugDraw) seen.push_back(std::to_string(f) + " collider view");
    };
    for (const bool extraKeys : {true, false}) {
        engine::Application::setExtraActionKeys(extraKeys);
        for (const bool swipes : {false, true}) {
            for (const KeyCase& k : keys) {
                // Down on frame 0 and up on frame 1, from a keyboard...
                platform::SdlInput live;
                // Points and pixels are equal here, matching the 1280 x 720 given to the script
                // below; otherwise the swipe positions could not agree.
                live.setSizes(1280, 720, 1280, 720);
                live.setArrowSwipes(swipes);
                Seen byKeyboard;
                // Five frames cover a whole swipe started on frame 0: moves on 1 and 2, the end on
                // 3, and a quiet frame after it.
                for (uint64_t f = 0; f < 5; ++f) {
                    std::vector<platform::InputEvent> out;
                    if (f < 2) live.translate(key(k.key, f == 0), f, out);
                    // Comes after translate, so on frame 1 the key's release precedes the swipe's
                    // move; the script has to keep that order too.
                    live.due(f, out);
                    lines(f, out, byKeyboard);
                    const bool help = live.takeHelpToggle();
                    toggles(f, help, live.takeDebugDrawToggle(), byKeyboard);
                }
                // Two empty lists would compare equal, so a key that did nothing would prove
                // nothing.
                ASSERT_FALSE(byKeyboard.empty()) << k.name;
                // ...and from a script, as a key held over a frame and as a press.
                for (const std::string verb : {"key", "press"}) {
                    std::string error;
                    // A press is a single line, yet it is held to the same record as the pair, so
                    // the script itself must release the key on frame 1.
                    const std::string text = verb == "key" ? std::string("frame 0 key down ") + k.name +
                                                                 "\nframe 1 key up " + k.name
                                                           : std::string("frame 0 press ") + k.name;
                    auto script = app::Script::parse(text, error);
                    ASSERT_TRUE(script) << error;
                    Seen byScript;
                    for (uint64_t f = 0; f < 5; ++f) {
                        std::vector<platform::InputEvent> out;
                        std::vector<app::ScriptCommand> commands;
                        script->due(f, 0, 1.0f / 60, 1280, 720, swipes, out, commands);
                        lines(f, out, byScript);
                        // Scripts hand toggles back as commands rather than input events; they are
                        // added after the frame's events, as on the keyboard side.
                        for (const auto& c : commands) toggles(f, c.toggleHelp, c.toggleDebugDraw, byScript);
                    }
                    EXPECT_TRUE(script->finished());
                    EXPECT_EQ(byScript, byKeyboard)
                        << verb << " " << k.name << (extraKeys ? "" : ", second keys off")
                        << (swipes ? ", arrows swipe" : "");
                }
            }
        }
    }
    engine::Application::setExtraActionKeys(true);
}

}  // namespace
