#pragma once
// Holds the sounds every spike trap plays, so that spike tiles in pooled patterns need no clip
// of their own. One per scene; a later copy removes its own object.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

namespace Brix {

class AudioClipRepo : public engine::Behaviour, public engine::SingleInstance<AudioClipRepo> {
public:
    std::shared_ptr<const engine::AudioClip> spikeUp;
    std::shared_ptr<const engine::AudioClip> spikeDown;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Brix
