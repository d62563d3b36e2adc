// Script and recording files on arbitrary bytes. The input is read as a script and played out
// frame by frame (then far into the future, so that every step falls due), and read as a
// recording; a recording that reads is written again as the recorder writes one and read back,
// and must come back the same. A refusal must say why; crashes, escaping exceptions, leaks and
// undefined behaviour are findings.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "FuzzWorkspace.h"
#include "app/runner/Replay.h"
#include "app/runner/Script.h"

namespace {

void playScript(const std::string& text) {
    std::string error;
    auto script = app::Script::parse(text, error);
    if (!script) {
        if (error.empty()) __builtin_trap();
        return;
    }
    std::vector<platform::InputEvent> events;
    std::vector<app::ScriptCommand> commands;
    for (uint64_t frame = 0; frame < 120; ++frame) {
        // Scenes with and without an on-screen stick (arrow keys swipe in the latter).
        script->due(frame, static_cast<double>(frame) / 60.0, 1 / 60.0f, 1280, 720, frame % 2 == 0, events,
                    commands);
        events.clear();
        commands.clear();
    }
    // Every step is due by then, and the later halves of taps and swipes the frame after.
    script->due(uint64_t{1} << 40, 1e12, 1 / 60.0f, 1, 1, true, events, commands);
    script->due(uint64_t{1} << 62, 1e12, 1 / 60.0f, 1, 1, true, events, commands);
    if (!script->finished()) __builtin_trap();
    for (const auto& e : events) (void)platform::formatEvent(e);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void roundTripRecording(const std::string& text) {
    static const fuzz::Workspace workspace("replay");
    const std::string copyFile = (workspace.root() / "again.replay").string();
    std::string error;
    auto rec = app::Recording::parse(text, error);
    if (!rec) {
        if (error.empty()) __builtin_trap();
        return;
    }
    app::Player player(*rec);
    std::vector<platform::InputEvent> out;
    for (uint64_t frame = 0; frame < std::min<uint64_t>(rec->frames, 1000); ++frame) {
        player.eventsFor(frame, out);
        (void)player.frameTime(frame);
    }

    app::Recorder recorder;
    if (!recorder.open(copyFile, *rec)) std::abort();
    for (const auto& te : rec->events) recorder.event(te.frame, te.event);
    for (size_t i = 0; i < rec->frameTimes.size(); ++i) recorder.frameTime(i, rec->frameTimes[i]);
    recorder.close(rec->frames);
    auto again = app::Recording::load(copyFile, error);
    if (!again) __builtin_trap();  // the recorder wrote what its reader refuses
    if (again->scene != rec->scene || again->seed != rec->seed || !sameBits(again->fixedDt, rec->fixedDt) ||
        again->clock != rec->clock || again->screenWidth != rec->screenWidth ||
        again->screenHeight != rec->screenHeight || again->saveHash != rec->saveHash ||
        again->events != rec->events || again->frames != rec->frames)
        __builtin_trap();
    if (!(rec->fixedDt > 0)) {
        if (again->frameTimes.size() != rec->frameTimes.size()) __builtin_trap();
        for (size_t i = 0; i < rec->frameTimes.size(); ++i)
            if (!sameBits(again->frameTimes[i], rec->frameTimes[i])) __builtin_trap();
    }
}

}  // namespace

FUZZ_TARGET(script_replay) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    playScript(text);
    roundTripRecording(text);
    return 0;
}
