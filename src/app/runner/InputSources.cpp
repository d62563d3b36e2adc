/*
 * Gathers a run's input in one pending list and hands it to the engine frame by frame. The window,
 * the script or the recording being replayed adds events; applyFrame sends them through apply,
 * which records each one before the engine gets it, and empties the list. load comes first, since
 * it decides whether a recording or a script drives the run, never both.
 */
#include "app/runner/InputSources.h"

#include <filesystem>

#include "app/runner/SaveGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/data/Assets.h"
#include "platform/input/KeyMapping.h"

namespace app {

bool InputSources::load(AppOptions& o, const SaveGame& save, int& screenW, int& screenH, int& exitCode) {
    std::string error;
    if (!o.replay.empty()) {
        auto rec = Recording::load(o.replay, error);
        if (!rec) {
            engine::Log::error("{}", error);
            // A file that exists but cannot be used is a game error; a missing one, or a folder,
            // is a usage error.
            exitCode = std::filesystem::is_regular_file(o.replay) ? kGameError : kUsageError;
            return false;
        }
        if (!rec->complete)
            engine::Log::warning(
                "the recording {} is cut short (no \"end\" line): it plays the {} frames it holds", o.replay,
                rec->frames);
        // A different save only earns a warning, and only when the recording holds a hash and a
        // save is open.
        if (!rec->saveHash.empty() && save.store() && rec->saveHash != save.hash())
            engine::Log::warning(
                "the saved game differs from the one the recording {} started with; the replay may end "
                "elsewhere",
                o.replay);
        o.scene = rec->scene;
        o.seed = rec->seed;
        o.fixedDt = rec->fixedDt;
        o.clock = rec->clock;
        screenW = rec->screenWidth;
        screenH = rec->screenHeight;
        if (!o.script.empty()) engine::Log::warning("--script is ignored while replaying");
        player_.emplace(std::move(*rec));
    } else if (!o.script.empty()) {
        script_ = Script::load(o.script, error);
        if (!script_) {
            engine::Log::error("{}", error);
            exitCode = std::filesystem::is_regular_file(o.script) ? kGameError : kUsageError;
            return false;
        }
    }
    return true;
}

bool InputSources::checkScriptScenes(engine::Engine& engine, const std::string& scriptFile) const {
    if (!script_) return true;
    for (const ScriptStep& step : script_->steps()) {
        if (step.words[0] != "scene") continue;
        std::string name;
        // A scene name may hold spaces, which split it into words: "scene Level Two" is joined
        // again as "Level Two".
        for (size_t i = 1; i < step.words.size(); ++i) name += (i > 1 ? " " : "") + step.words[i];
        if (const std::string why = engine.assets().whyNoScene(name); !why.empty()) {
            engine::Log::error("{}:{}: no scene is named '{}' ({})", scriptFile, step.line, name, why);
            return false;
        }
    }
    return true;
}

bool InputSources::startRecording(const std::string& file, const Recording& header) {
    if (recorder_.open(file, header)) return true;
    engine::Log::error("cannot write the recording {}", file);
    return false;
}

void InputSources::releaseAll() {
    if (player_) return;
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::ReleaseAll;
    events_.push_back(e);
}

const std::vector<ScriptCommand>& InputSources::runScript(engine::Engine& engine, uint64_t frame,
                                                          double elapsed, float dt) {
    commands_.clear();
    // load leaves script_ empty for a replay, so no script action mixes with the recorded events.
    if (script_)
        script_->due(frame, elapsed, dt, engine::Screen::width(), engine::Screen::height(),
                     platform::KeyMapping::arrowsSwipeIn(engine), events_, commands_);
    return commands_;
}

void InputSources::applyFrame(engine::Engine& engine, uint64_t frame, float dt) {
    if (player_) player_->eventsFor(frame, events_);
    for (const auto& e : events_) apply(engine, frame, e);
    events_.clear();
    // Called once a frame, in order: Recording::parse refuses a frame time whose number is not the
    // count read so far.
    recorder_.frameTime(frame, dt);
}

void InputSources::applyWhilePaused(engine::Engine& engine, uint64_t frame) {
    // Other events are dropped unrecorded. The release is recorded under the number of the next
    // frame to run, so a replay applies it in that frame.
    for (const auto& e : events_)
        if (e.type == platform::InputEvent::Type::ReleaseAll) apply(engine, frame, e);
    events_.clear();
}

void InputSources::apply(engine::Engine& engine, uint64_t frame, const platform::InputEvent& e) {
    recorder_.event(frame, e);
    platform::applyEvent(engine, e, feed_);
}

}  // namespace app
