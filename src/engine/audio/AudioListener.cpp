/*
 * Holds the process-wide listener volume and pause and pushes each change to the current audio
 * backend; Audio::setBackend reads them back for a new one.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
float g_volume = 1;
bool g_paused = false;
}  // namespace

ENGINE_REGISTER(AudioListener, "AudioListener") {}

float AudioListener::volume() { return g_volume; }

void AudioListener::setVolume(float volume) {
    // clamp would let NaN through, so NaN is turned into 0 first.
    g_volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.0f, 1.0f);
    Audio::backend().setMasterVolume(g_volume);
}

bool AudioListener::isPaused() { return g_paused; }

void AudioListener::setPause(bool paused) {
    g_paused = paused;
    Audio::backend().setMasterPaused(paused);
}

}  // namespace engine
