/*
 * Keeps the screen and application settings in one process-wide record shared by the static
 * getters and setters. Values hold until they are set again. Setters act on nothing outside the
 * record: a reader has to poll, as with the quit flag, which stays up until it is cleared.
 */
#include "engine/core/Screen.h"

#include <utility>

namespace engine {
namespace {
struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 160;
    bool touchScreen = false;
    int sleepTimeout = -2;  // system setting
    Orientation orientation = Orientation::Any;
    bool quit = false;
    std::vector<std::string> helpLines;
    bool debug = false;
    bool extraActionKeys = true;
};
// Built on the first call, so it is ready even for static initialisers in other files.
ScreenState& s() {
    static ScreenState st;
    return st;
}
}  // namespace

int Screen::width() { return s().width; }
int Screen::height() { return s().height; }
void Screen::setSize(int w, int h) {
    // At least 1 each way, so that an aspect ratio never divides by zero.
    s().width = w > 1 ? w : 1;
    s().height = h > 1 ? h : 1;
}
float Screen::dpi() { return s().dpi; }
// Zero, negative and NaN values all fail the test and give 160.
void Screen::setDpi(float dpi) { s().dpi = dpi > 0 ? dpi : 160.0f; }
bool Screen::touchScreen() { return s().touchScreen; }
void Screen::setTouchScreen(bool on) { s().touchScreen = on; }
int Screen::sleepTimeout() { return s().sleepTimeout; }
void Screen::setSleepTimeout(int seconds) { s().sleepTimeout = seconds; }
Orientation Screen::orientation() { return s().orientation; }
void Screen::setOrientation(Orientation o) { s().orientation = o; }
void Screen::turnToOrientation() {
    ScreenState& st = s();
    if (st.orientation == Orientation::Any) return;
    const bool wide = st.width >= st.height;
    // 1280 x 720 with Portrait is wide but should not be, so it becomes 720 x 1280; Landscape
    // leaves it.
    if ((st.orientation == Orientation::Landscape) != wide) std::swap(st.width, st.height);
}

void Application::quit() { s().quit = true; }
bool Application::quitRequested() { return s().quit; }
void Application::clearQuit() { s().quit = false; }
const std::vector<std::string>& Application::helpLines() { return s().helpLines; }
void Application::setHelpLines(std::vector<std::string> lines) { s().helpLines = std::move(lines); }
bool Application::debugMode() { return s().debug; }
void Application::setDebugMode(bool on) { s().debug = on; }
bool Application::extraActionKeys() { return s().extraActionKeys; }
void Application::setExtraActionKeys(bool on) { s().extraActionKeys = on; }

}  // namespace engine
