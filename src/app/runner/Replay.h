#pragma once
// Recordings of play sessions: the settings that make a run repeatable (scene, seed, frame time,
// wall-clock start, screen size) and every input event with the frame it was applied before.
// Playing one back with the same build ends in the same state.
//
//   # replay 1
//   scene MainScene
//   seed 24301
//   fixed-dt 0.0166666675          (0 when frames had their own times: then "dt" lines follow)
//   clock 2024-05-01 12:00:00
//   screen 1280 720
//   save 3f2a9c0d1e4b5a67         (hash of every saved value at the start)
//   at 12 key-down LeftArrow
//   at 40 click Canvas/Menu/Play
//   dt 0 0.0171234                 (variable frame time: one per frame)
//   end 600
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace app {

struct TimedEvent {
    uint64_t frame = 0;
    platform::InputEvent event;
    bool operator==(const TimedEvent&) const = default;
};

struct Recording {
    std::string scene;
    uint64_t seed = 0;
    float fixedDt = 0;
    std::string clock;
    int screenWidth = 1280, screenHeight = 720;
    std::string saveHash;            // empty in recordings made before it was kept
    std::vector<TimedEvent> events;  // in frame order
    std::vector<float> frameTimes;   // when fixedDt is 0
    uint64_t frames = 0;             // frames the session ran
    bool complete = false;           // the "end" line was read

    static std::optional<Recording> load(const std::string& file, std::string& error);
    static std::optional<Recording> parse(const std::string& text, std::string& error);
};

/// Writes a recording as the session runs (flushed each frame, so a crash keeps what happened).
class Recorder {
public:
    bool open(const std::string& file, const Recording& header);
    void event(uint64_t frame, const platform::InputEvent& e);
    void frameTime(uint64_t frame, float dt);
    void flush() { out_.flush(); }
    void close(uint64_t frames);

private:
    std::ofstream out_;
    bool variableDt_ = false;
};

/// Hands out a recording's events frame by frame.
class Player {
public:
    explicit Player(Recording r) : rec_(std::move(r)) {}
    const Recording& recording() const { return rec_; }
    /// Events to apply before frame `frame` (frames are asked for in order).
    void eventsFor(uint64_t frame, std::vector<platform::InputEvent>& out);
    /// The frame time of `frame`.
    float frameTime(uint64_t frame) const;
    /// True once every frame of a complete recording has run.
    bool finished(uint64_t framesRun) const;

private:
    Recording rec_;
    size_t next_ = 0;
};

}  // namespace app
