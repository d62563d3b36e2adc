/*
 * Writes a run's input to a text file, one line per fact, and reads it back for playback. Recorder
 * writes the header lines, then events and frame times as they happen, and an end line with the
 * frame count; Recording::parse turns that text into a Recording, checking ranges and order;
 * Player hands its events and frame times out by frame number. A new kind of line must be added to
 * both the writer and parse, which refuses a key it does not know.
 */
#include "app/runner/Replay.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace app {
namespace {

// Nine significant digits bring any finite float back unchanged: 1/60 is written as 0.0166666675.
std::string exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::optional<Recording> Recording::load(const std::string& file, std::string& error) {
    // A folder opens as a stream too, and would read as an empty recording.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot read the replay " + file + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the replay " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto r = parse(ss.str(), error);
    if (!r) error = file + ": " + error;
    return r;
}

std::optional<Recording> Recording::parse(const std::string& text, std::string& error) {
    Recording r;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool sawHeader = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (line.rfind("# replay", 0) == 0) sawHeader = true;
            continue;
        }
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "scene") {
            std::getline(ls >> std::ws, r.scene);
        } else if (key == "seed") {
            if (!(ls >> r.seed)) return fail("bad seed");
        } else if (key == "fixed-dt") {
            // The range is tested as "not inside", so that a NaN is refused too.
            if (!(ls >> r.fixedDt) || !(r.fixedDt >= 0 && r.fixedDt <= 1)) return fail("bad fixed-dt");
        } else if (key == "clock") {
            std::getline(ls >> std::ws, r.clock);
        } else if (key == "save") {
            if (!(ls >> r.saveHash)) return fail("bad save hash");
        } else if (key == "screen") {
            if (!(ls >> r.screenWidth >> r.screenHeight) || r.screenWidth < 1 || r.screenHeight < 1 ||
                r.screenWidth > 16384 || r.screenHeight > 16384)
                return fail("bad screen size");
        } else if (key == "at") {
            TimedEvent te;
            if (!(ls >> te.frame)) return fail("bad frame number");
            std::string rest;
            std::getline(ls >> std::ws, rest);
            std::string why;
            auto e = platform::parseEvent(rest, why);
            if (!e) return fail(why);
            // Player walks the events once, front to back, so a frame number that goes down would
            // come too late. Equal numbers are fine: one frame can have several events.
            if (!r.events.empty() && te.frame < r.events.back().frame)
                return fail("events out of frame order");
            te.event = std::move(*e);
            r.events.push_back(std::move(te));
        } else if (key == "dt") {
            uint64_t frame = 0;
            float dt = 0;
            // The frame must equal the count so far (0, then 1, then 2), because Player uses the
            // frame number as the index into frameTimes.
            if (!(ls >> frame >> dt) || frame != r.frameTimes.size() || !(dt >= 0 && dt <= 1))
                return fail("bad frame time");
            r.frameTimes.push_back(dt);
        } else if (key == "end") {
            if (!(ls >> r.frames)) return fail("bad end");
            r.complete = true;
        } else {
            return fail("unknown line '" + key + "'");
        }
    }
    if (!sawHeader) {
        lineNo = 1;
        return fail("not a replay file");
    }
    // Without an end line the length comes from what is there. With a fixed frame time, a last
    // event at frame 120 gives 121 frames; otherwise each frame left a dt line, so 300 of them
    // give 300 frames.
    if (!r.complete)
        r.frames = r.fixedDt > 0 ? (r.events.empty() ? 0 : r.events.back().frame + 1) : r.frameTimes.size();
    return r;
}

bool Recorder::open(const std::string& file, const Recording& h) {
    out_.open(file, std::ios::trunc);
    if (!out_) return false;
    // With a fixed time the header says it all, and no dt lines are written.
    variableDt_ = !(h.fixedDt > 0);
    out_ << "# replay 1\n";
    out_ << "scene " << h.scene << "\n";
    out_ << "seed " << h.seed << "\n";
    out_ << "fixed-dt " << exact(h.fixedDt) << "\n";
    if (!h.clock.empty()) out_ << "clock " << h.clock << "\n";
    out_ << "screen " << h.screenWidth << " " << h.screenHeight << "\n";
    if (!h.saveHash.empty()) out_ << "save " << h.saveHash << "\n";
    return true;
}

void Recorder::event(uint64_t frame, const platform::InputEvent& e) {
    if (out_) out_ << "at " << frame << " " << platform::formatEvent(e) << "\n";
}

void Recorder::frameTime(uint64_t frame, float dt) {
    if (out_ && variableDt_) out_ << "dt " << frame << " " << exact(dt) << "\n";
}

void Recorder::close(uint64_t frames) {
    if (!out_.is_open()) return;
    out_ << "end " << frames << "\n";
    out_.close();
}

void Player::eventsFor(uint64_t frame, std::vector<platform::InputEvent>& out) {
    // next_ only moves forward, so each event is given out once; frames must be asked for in
    // rising order.
    while (next_ < rec_.events.size() && rec_.events[next_].frame <= frame)
        out.push_back(rec_.events[next_++].event);
}

float Player::frameTime(uint64_t frame) const {
    if (rec_.fixedDt > 0) return rec_.fixedDt;
    return frame < rec_.frameTimes.size() ? rec_.frameTimes[frame] : 1.0f / 60.0f;
}

bool Player::finished(uint64_t framesRun) const { return framesRun >= rec_.frames; }

}  // namespace app
