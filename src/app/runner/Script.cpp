/*
 * Reads a timed script into checked steps, then turns the steps that have come due into input
 * events and commands, frame by frame. parse refuses a malformed line with its number, so expand
 * can index and convert words without testing them again. due keeps a cursor into each of two
 * sorted lists, and parts of an action that belong to later frames wait in later_ until due
 * reaches them. The cursors only move forward, so frames must be asked for in rising order.
 */
#include "app/runner/Script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/KeyCode.h"

namespace app {
namespace {

using platform::InputEvent;
using T = InputEvent::Type;

constexpr int kScriptFinger = 100;  // clear of the fingers a person may use at the same time

// A finite number whose size is within `limit`: larger ones are typing slips, and would not fit
// the whole numbers and floats they turn into.
bool isNumber(const std::string& s, double limit = 1e9) {
    // strtod reads nothing from an empty string and leaves end on its terminator, which the test
    // below would take for success.
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end test refuses trailing text such as 12abc; isfinite refuses the inf and nan that
    // strtod accepts.
    return end && *end == '\0' && std::isfinite(v) && std::fabs(v) <= limit;
}

// Only for words the checks passed; strtod, unlike std::stod, takes a value too small for a
// double as 0 instead of throwing.
double numberOf(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

bool isButton(const std::string& s) { return s.size() == 1 && s[0] >= '1' && s[0] <= '4'; }

bool isCoordinate(const std::string& s) {
    // A lone % leaves an empty string, which isNumber refuses. Percentages outside 0 to 100 pass,
    // and give points off the screen.
    if (!s.empty() && s.back() == '%') return isNumber(s.substr(0, s.size() - 1));
    return isNumber(s);
}

float coordinate(const std::string& s, int extent) {
    if (!s.empty() && s.back() == '%')
        return static_cast<float>(numberOf(s.substr(0, s.size() - 1)) / 100.0 * extent);
    return static_cast<float>(numberOf(s));
}

// Key names as the engine knows them (case does not matter); "None" is no key.
std::optional<engine::KeyCode> keyOf(const std::string& name) {
    const auto k = engine::keyFromName(name);
    return k && *k != engine::KeyCode::None ? k : std::nullopt;
}

std::string keyProblem(const std::string& name) {
    return keyOf(name) ? "" : "no key is named '" + name + "' (the README lists the key names)";
}

// Words were split at blanks, so a name holding spaces comes back with single spaces between its
// words, however many the script had.
std::string joinFrom(const std::vector<std::string>& w, size_t first) {
    std::string s;
    for (size_t i = first; i < w.size(); ++i) s += (i > first ? " " : "") + w[i];
    return s;
}

}  // namespace

std::optional<Script> Script::load(const std::string& file, std::string& error) {
    // A folder opens as a stream too, and would read as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot read the script " + file + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto s = parse(ss.str(), error);
    // parse starts its message with the line number, so this reads as file:3: and then the reason.
    if (!s) error = file + ":" + error;
    return s;
}

// Returns the complaint, or an empty string for a good step. parse passes at least one word, so
// w[0] exists; n counts the arguments after it.
std::string Script::check(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    const size_t n = w.size() - 1;
    auto coords = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i)
            if (i >= w.size() || !isCoordinate(w[i])) return false;
        return true;
    };
    // One argument or more, since expand joins them all: object paths and file names may hold
    // spaces.
    if (verb == "click" || verb == "scene" || verb == "screenshot")
        return n >= 1 ? "" : verb + " needs an argument";
    if (verb == "tap" || verb == "touch") return n == 2 && coords(1, 2) ? "" : verb + " needs X Y";
    // The second n == 4 test comes before the duration's, so w[5] is read only when a duration was
    // given.
    if (verb == "swipe")
        return (n == 4 || n == 5) && coords(1, 4) && (n == 4 || (isNumber(w[5], 600) && numberOf(w[5]) > 0))
                   ? ""
                   : "swipe needs X1 Y1 X2 Y2 [SECONDS up to 600]";
    if (verb == "hold") {
        if (n == 1 && (w[1] == "left" || w[1] == "right" || w[1] == "up" || w[1] == "down")) return "";
        if (n == 3 && w[1] == "stick" && isNumber(w[2], 1) && isNumber(w[3], 1)) return "";
        if (n == 2 && w[1] == "button" && isButton(w[2])) return "";
        return "hold needs left/right/up/down, stick X Y (-1 to 1) or button 1-4";
    }
    if (verb == "release") {
        if (n == 1 && w[1] == "stick") return "";
        if (n == 2 && w[1] == "button" && isButton(w[2])) return "";
        return "release needs stick or button 1-4";
    }
    if (verb == "key") {
        if (n != 2 || (w[1] != "down" && w[1] != "up")) return "key needs down|up NAME";
        return keyProblem(w[2]);
    }
    if (verb == "press") return n == 1 ? keyProblem(w[1]) : "press needs a key name";
    // Within a whole number of seconds either way (68 years).
    if (verb == "clock")
        return n == 1 && isNumber(w[1], 2147483647.0) ? "" : "clock needs +SECONDS (at most 2147483647)";
    if (verb == "back" || verb == "quit" || verb == "help") return n == 0 ? "" : verb + " takes no argument";
    // Anything else must read as a recorded event; expand parses the same joined words again when
    // the step is due.
    std::string why;
    if (platform::parseEvent(joinFrom(w, 0), why)) return "";
    return "unknown action '" + verb + "'";
}

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    Script s;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut comes before the split, so a # ends the line even inside a path, and a line of
        // comment alone has no words and is skipped.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(w);
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        if ((words[0] != "at" && words[0] != "frame") || words.size() < 3)
            return fail("a line is 'at SECONDS ACTION...' or 'frame N ACTION...'");
        if (!isNumber(words[1], 1e9)) return fail("'" + words[1] + "' is not a time from 0 to 1e9");
        ScriptStep step;
        step.byFrame = words[0] == "frame";
        step.when = numberOf(words[1]);
        step.line = lineNo;
        step.words.assign(words.begin() + 2, words.end());
        if (step.when < 0) return fail("times start at 0");
        if (auto why = check(step.words); !why.empty()) return fail(why);
        s.steps_.push_back(std::move(step));
    }
    // The lists hold indices into steps_, which stays in file order. Stable sorting keeps steps
    // with equal times in file order too.
    for (size_t i = 0; i < s.steps_.size(); ++i) (s.steps_[i].byFrame ? s.byFrame_ : s.byTime_).push_back(i);
    for (auto* list : {&s.byFrame_, &s.byTime_})
        std::stable_sort(list->begin(), list->end(),
                         [&](size_t a, size_t b) { return s.steps_[a].when < s.steps_[b].when; });
    return s;
}

bool Script::takesScreenshots() const {
    return std::any_of(steps_.begin(), steps_.end(),
                       [](const ScriptStep& s) { return s.words[0] == "screenshot"; });
}

void Script::due(uint64_t frame, double time, float dt, int w, int h, bool arrowSwipes,
                 std::vector<InputEvent>& events, std::vector<ScriptCommand>& commands) {
    // Later halves of earlier taps and swipes first, in the order they were made.
    later_.take(frame, events);
    keys_.setArrowSwipes(arrowSwipes);
    keys_.setScreen(w, h);
    // Seconds and frames may be mixed and lines need not be in time order: the steps due now
    // run in the order of the file.
    dueNow_.clear();
    // Comparing with >= means a step at frame 2.5 runs before frame 3, and a step whose frame was
    // passed over still runs.
    while (nextByFrame_ < byFrame_.size() &&
           static_cast<double>(frame) >= steps_[byFrame_[nextByFrame_]].when)
        dueNow_.push_back(byFrame_[nextByFrame_++]);
    while (nextByTime_ < byTime_.size() && time + 1e-5 >= steps_[byTime_[nextByTime_]].when)
        dueNow_.push_back(byTime_[nextByTime_++]);
    // An index is a position in the file, so if steps 4 and 7 came due by frame and 5 by time,
    // this gives 4, 5, 7.
    std::sort(dueNow_.begin(), dueNow_.end());
    for (size_t i : dueNow_) expand(steps_[i], frame, dt, w, h, events, commands);
    // Arrow swipes after the keys, as a keyboard's come after its key events.
    keys_.due(frame, events);
}

// now takes what applies before this frame; later_ takes what follows. Screenshots and overlay
// toggles are not input events, so they go out as commands.
void Script::expand(const ScriptStep& s, uint64_t frame, float dt, int w, int h, std::vector<InputEvent>& now,
                    std::vector<ScriptCommand>& commands) {
    const auto& a = s.words;
    const std::string& verb = a[0];
    auto later = [&](uint64_t f, InputEvent e) { later_.add(f, std::move(e)); };
    if (verb == "click") {
        now.push_back(InputEvent::make(T::Click, 0, 0, 0, joinFrom(a, 1)));
    } else if (verb == "scene") {
        now.push_back(InputEvent::make(T::LoadScene, 0, 0, 0, joinFrom(a, 1)));
    } else if (verb == "screenshot") {
        commands.push_back({joinFrom(a, 1)});
    } else if (verb == "tap" || verb == "touch") {
        const float x = coordinate(a[1], w), y = coordinate(a[2], h);
        now.push_back(InputEvent::make(T::TouchBegan, kScriptFinger, x, y));
        later(frame + 1, InputEvent::make(T::TouchEnded, kScriptFinger, x, y));
    } else if (verb == "swipe") {
        const float x0 = coordinate(a[1], w), y0 = coordinate(a[2], h);
        const float x1 = coordinate(a[3], w), y1 = coordinate(a[4], h);
        const float seconds = a.size() > 5 ? static_cast<float>(numberOf(a[5])) : 0.1f;
        // One move per frame at the current frame time: 0.1 s at 1/60 s gives 6 moves, on the 6
        // frames after this one, and the release on the seventh. At least 2 moves are made even
        // for a very short swipe, and the 1e-4 floor keeps a dt of 0 from dividing by zero.
        const int steps = std::max(2, static_cast<int>(std::lround(seconds / std::max(dt, 1e-4f))));
        now.push_back(InputEvent::make(T::TouchBegan, kScriptFinger, x0, y0));
        for (int i = 1; i <= steps; ++i) {
            // t reaches exactly 1 on the last move, so the finger is at the end point before it
            // lifts.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            later(frame + i,
                  InputEvent::make(T::TouchMoved, kScriptFinger, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t));
        }
        later(frame + steps + 1, InputEvent::make(T::TouchEnded, kScriptFinger, x1, y1));
    } else if (verb == "hold") {
        if (a[1] == "button") {
            now.push_back(InputEvent::make(T::ButtonDown, static_cast<int>(numberOf(a[2]))));
        } else if (a[1] == "stick") {
            now.push_back(InputEvent::make(T::Stick, 0, static_cast<float>(numberOf(a[2])),
                                           static_cast<float>(numberOf(a[3]))));
        } else {
            const float x = a[1] == "left" ? -1.0f : a[1] == "right" ? 1.0f : 0.0f;
            const float y = a[1] == "up" ? 1.0f : a[1] == "down" ? -1.0f : 0.0f;
            now.push_back(InputEvent::make(T::Stick, 0, x, y));
        }
    } else if (verb == "release") {
        if (a[1] == "stick")
            now.push_back(InputEvent::make(T::Stick, 0, 0, 0));
        else
            now.push_back(InputEvent::make(T::ButtonUp, static_cast<int>(numberOf(a[2]))));
    } else if (verb == "key" || verb == "press") {
        // As the same key on a keyboard: its action button, back, the overlay, a swipe.
        const bool press = verb == "press";
        // check has already refused unknown names, so the optional holds a key. The name is the
        // first argument of press and the second of key.
        const engine::KeyCode k = *keyOf(a[press ? 1 : 2]);
        platform::KeyEffects effects;
        keys_.key(k, press || a[1] == "down", frame, now, effects);
        if (press) {
            // The release goes through keys_ now, stamped with the next frame, and the events it
            // gives wait in later_ for that frame. Both calls share effects, so a toggle from
            // either ends up in the one command below.
            std::vector<InputEvent> up;
            keys_.key(k, false, frame + 1, up, effects);
            for (auto& e : up) later(frame + 1, std::move(e));
        }
        if (effects.toggleHelp || effects.toggleDebugDraw) {
            ScriptCommand c;
            c.toggleHelp = effects.toggleHelp;
            c.toggleDebugDraw = effects.toggleDebugDraw;
            commands.push_back(c);
        }
    } else if (verb == "clock") {
        // check keeps the size within 2147483647, so the rounded value fits an int; +3600 gives
        // 3600 and 0.4 gives 0.
        now.push_back(InputEvent::make(T::ClockAdvance, static_cast<int>(std::lround(numberOf(a[1])))));
    } else if (verb == "help") {
        ScriptCommand c;
        c.toggleHelp = true;
        commands.push_back(c);
    } else if (verb == "back") {
        now.push_back(InputEvent::make(T::Back));
    } else if (verb == "quit") {
        now.push_back(InputEvent::make(T::Quit));
    } else {
        std::string why;
        if (auto e = platform::parseEvent(joinFrom(a, 0), why)) now.push_back(std::move(*e));
    }
}

}  // namespace app
