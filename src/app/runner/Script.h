#pragma once
// Scripts for automated play: plain text, one timed action per line.
//
//   # comment
//   at 1.5 click Canvas/ItemsPanel/PlayButton  UI click through the UI system (object path)
//   at 2   tap 640 360                        touch down, up on the next frame (pixels from the
//   at 2   tap 50% 50%                        lower left, or percentages of the screen)
//   at 3   swipe 640 360 640 560 [0.1]        touch drag over 0.1 s (default)
//   at 4   hold left | right | up | down      the device stick; "hold stick X Y" for any value
//   at 5   release stick
//   at 4   hold button 1                      action buttons 1..4; "release button 1"
//   at 6   key down Space | key up Space      or "press Space" (down, up on the next frame); a
//                                             key does what it does on a keyboard (KeyMapping)
//   at 7   back                               the scene's back request (as Escape)
//   at 8   clock +3600                        move the wall clock on (seconds; negative goes back)
//   at 9   scene MainScene                    load a scene
//   at 10  screenshot out/menu.png            (headless: drawn in a hidden offscreen window)
//   at 10  help                               show or hide the controls overlay (as F1)
//   at 11  quit
//   frame 120 ...                             the same, by frame number instead of seconds
// Any line of a recording's event form ("at 5 touch-began 0 100 100") is accepted as well.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/KeyMapping.h"
#include "platform/input/LaterEvents.h"

namespace app {

struct ScriptStep {
    bool byFrame = false;
    double when = 0;  // seconds of unscaled game time, or a frame number
    int line = 0;
    std::vector<std::string> words;  // the action and its arguments
};

struct ScriptCommand {
    std::string screenshot;  // file
    bool toggleHelp = false;
    bool toggleDebugDraw = false;
};

class Script {
public:
    static std::optional<Script> load(const std::string& file, std::string& error);
    static std::optional<Script> parse(const std::string& text, std::string& error);

    /// Before frame `frame`, which starts at `time` seconds of unscaled game time: the events to
    /// apply now (including the later halves of taps and swipes begun earlier) and the commands.
    /// `arrowSwipes`: the scene has no on-screen stick, so arrow keys also swipe.
    void due(uint64_t frame, double time, float dt, int screenWidth, int screenHeight, bool arrowSwipes,
             std::vector<platform::InputEvent>& events, std::vector<ScriptCommand>& commands);
    /// A step that takes a screenshot (the run then needs something to draw with).
    bool takesScreenshots() const;
    bool finished() const {
        return nextByFrame_ >= byFrame_.size() && nextByTime_ >= byTime_.size() && later_.empty() &&
               !keys_.waiting();
    }
    const std::vector<ScriptStep>& steps() const { return steps_; }

private:
    /// Checks a step's words; empty when it is well formed.
    static std::string check(const std::vector<std::string>& words);
    void expand(const ScriptStep& s, uint64_t frame, float dt, int w, int h,
                std::vector<platform::InputEvent>& now, std::vector<ScriptCommand>& commands);

    std::vector<ScriptStep> steps_;
    // Step indices in the order they fall due, one list per kind of time; a frame only looks at
    // the fronts, not at every step.
    std::vector<size_t> byFrame_, byTime_;
    size_t nextByFrame_ = 0, nextByTime_ = 0;
    std::vector<size_t> dueNow_;
    platform::LaterEvents later_;
    platform::KeyMapping keys_;
};

}  // namespace app
