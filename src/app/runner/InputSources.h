#pragma once
// Where a run's input comes from: a recording played back, or live play (the window's events, and
// a script's timed actions on top). Every event applied is written to the recording being made.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/AppOptions.h"
#include "app/runner/Replay.h"
#include "app/runner/Script.h"
#include "platform/input/InputFeed.h"

namespace engine {
class Engine;
}

namespace app {

class SaveGame;

class InputSources {
public:
    /// Loads the replay or the script the options name. A replay brings its own session settings:
    /// they replace those of `o`, and its screen size those in `screenW` and `screenH`. False,
    /// having said why, on a file that cannot be used; `exitCode` then says how the run ends.
    bool load(AppOptions& o, const SaveGame& save, int& screenW, int& screenH, int& exitCode);
    /// A script's scene that the catalogue lacks would only fail when its time comes: false,
    /// having said which, on the first one.
    bool checkScriptScenes(engine::Engine& engine, const std::string& scriptFile) const;
    bool startRecording(const std::string& file, const Recording& header);

    bool replaying() const { return player_.has_value(); }
    const Player* player() const { return player_ ? &*player_ : nullptr; }
    const Script* script() const { return script_ ? &*script_ : nullptr; }
    bool finished(uint64_t frame) const { return player_ && player_->finished(frame); }
    const platform::FeedState& feed() const { return feed_; }

    /// Where the window puts its events; the next apply takes them.
    std::vector<platform::InputEvent>& pending() { return events_; }
    /// Going to the background lets go of every held key and touch (a replay has its own).
    void releaseAll();

    /// The script's actions due before frame `frame`: their events join the pending ones, their
    /// commands are returned.
    const std::vector<ScriptCommand>& runScript(engine::Engine& engine, uint64_t frame, double elapsed,
                                                float dt);
    /// Applies the pending events (the replay's for this frame added) and records the frame.
    void applyFrame(engine::Engine& engine, uint64_t frame, float dt);
    /// While paused nothing advances: only the release of the pause is applied.
    void applyWhilePaused(engine::Engine& engine, uint64_t frame);
    void flush() { recorder_.flush(); }
    void close(uint64_t frames) { recorder_.close(frames); }

private:
    void apply(engine::Engine& engine, uint64_t frame, const platform::InputEvent& e);

    std::optional<Player> player_;
    std::optional<Script> script_;
    Recorder recorder_;
    platform::FeedState feed_;
    std::vector<platform::InputEvent> events_;
    std::vector<ScriptCommand> commands_;
};

}  // namespace app
