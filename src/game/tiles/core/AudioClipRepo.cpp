/*
 * Claims the single-instance slot on waking and releases it on destruction; the two clips are
 * filled in from data.
 */
#include "game/tiles/core/AudioClipRepo.h"

#include "engine/core/TypeRegistry.h"

namespace Brix {

void AudioClipRepo::Awake() { claim(*this, false); }

void AudioClipRepo::OnDestroy() { release(*this); }

ENGINE_REGISTER(AudioClipRepo, "AudioClipRepo") {
    t.field("spikeUp", &AudioClipRepo::spikeUp);
    t.field("spikeDown", &AudioClipRepo::spikeDown);
}

}  // namespace Brix
