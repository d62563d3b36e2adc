#pragma once
// The engine's audio backend on SdlAudio: every voice of a sound effect is a channel playing a
// chunk made once per clip (and pitch) from the clip's samples; a song (a streamed clip) plays as a
// stream of SdlAudio, decoded as it plays. Volumes are the voice's times the listener's. A playing
// channel keeps its looping, so setLoop applies to an effect at its next play (to a song at once).
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "platform/sdl/SdlAudio.h"

namespace platform {

class SdlAudioBackend final : public engine::AudioBackend {
public:
    explicit SdlAudioBackend(SdlAudio& audio) : audio_(audio) {}
    ~SdlAudioBackend() override;

    engine::VoiceId play(const std::shared_ptr<const engine::AudioClip>& clip,
                         const engine::VoiceSettings& settings) override;
    void stop(engine::VoiceId voice) override;
    void setPaused(engine::VoiceId voice, bool paused) override;
    void setVolume(engine::VoiceId voice, float volume) override;
    void setPitch(engine::VoiceId voice, float pitch) override;
    void setLoop(engine::VoiceId voice, bool loop) override;
    bool isFinished(engine::VoiceId voice) const override;
    float position(engine::VoiceId voice) const override;
    void setMasterVolume(float volume) override;
    void setMasterPaused(bool paused) override;
    void update(float realDeltaTime) override;

    /// The app went to the background: silence everything, and restore exactly on return.
    void setSuspended(bool suspended);
    size_t cachedChunks() const { return chunks_.size(); }
    /// The mixer channel a voice plays on (-1 if it has none, as a song has).
    int channelOf(engine::VoiceId voice) const;
    /// The stream of SdlAudio a song's voice plays as (-1 if it has none).
    int streamOf(engine::VoiceId voice) const;

private:
    struct Voice {
        int channel = -1;  // the mixer channel, or for a song its stream
        bool streamed = false;
        float volume = 1;
        bool paused = false;
        bool loop = false;
        float length = 0;
        float played = 0;  // seconds heard so far
    };
    const SdlAudio::Chunk* chunkFor(const std::shared_ptr<const engine::AudioClip>& clip, float pitch);
    bool owns(engine::VoiceId id, const Voice& v) const;
    bool playing(const Voice& v) const;
    void applyPause(engine::VoiceId id, const Voice& v);
    void applyVolume(engine::VoiceId id, const Voice& v);

    SdlAudio& audio_;
    struct ChunkKey {
        const engine::AudioClip* clip;
        int pitchStep;
        bool operator<(const ChunkKey& o) const {
            return clip != o.clip ? clip < o.clip : pitchStep < o.pitchStep;
        }
    };
    struct Cached {
        std::shared_ptr<const engine::AudioClip> clip;  // keeps the key's address unique
        std::vector<int16_t> samples;
    };
    std::map<ChunkKey, Cached> chunks_;
    std::unordered_map<engine::VoiceId, Voice> voices_;
    std::vector<engine::VoiceId> channelOwner_, streamOwner_;
    engine::VoiceId next_ = 1;
    float master_ = 1;
    bool masterPaused_ = false;
    bool suspended_ = false;
};

/// Makes the engine play through `audio` (kept by the caller until uninstall).
void installSdlAudio(SdlAudio& audio);
/// Back to the engine's headless backend.
void uninstallSdlAudio();
/// The installed SDL backend, or null.
SdlAudioBackend* sdlAudioBackend();

}  // namespace platform
