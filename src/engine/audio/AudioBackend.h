#pragma once
// Where sounds go. The engine only starts, stops and adjusts voices through this interface; the
// SDL front end puts them on the mixer, and headless runs use RecordingAudioBackend, which keeps
// a record of every sound and lets voices run their length in frame time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// One playing sound; 0 is no voice.
using VoiceId = uint64_t;

struct VoiceSettings {
    /// The voice's own volume in [0, 1]; the backend applies the listener volume on top.
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// Fire and forget (AudioSource::playOneShot).
    bool oneShot = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a voice at the clip's beginning; 0 if it cannot play.
    virtual VoiceId play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    /// True once a voice ended or was stopped, and for voices it never had.
    virtual bool isFinished(VoiceId voice) const = 0;
    /// Seconds into the clip.
    virtual float position(VoiceId voice) const = 0;
    /// The listener: scales every voice, and holds them all while paused.
    virtual void setMasterVolume(float volume) = 0;
    virtual void setMasterPaused(bool paused) = 0;
    /// Once per frame with the frame's real time.
    virtual void update(float /*realDeltaTime*/) {}
};

struct PlayedSound {
    VoiceId voice = 0;
    std::string clip;  // the clip's asset path
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    VoiceId play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    void setPaused(VoiceId voice, bool paused) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    void setLoop(VoiceId voice, bool loop) override;
    bool isFinished(VoiceId voice) const override;
    float position(VoiceId voice) const override;
    void setMasterVolume(float volume) override { masterVolume_ = volume; }
    void setMasterPaused(bool paused) override { masterPaused_ = paused; }
    void update(float realDeltaTime) override;

    /// How many started sounds the record keeps (the most recent ones).
    static constexpr size_t kRecordLimit = 4096;
    /// Every sound started, in order (the most recent kRecordLimit).
    std::span<const PlayedSound> played() const { return {played_.data(), recorded_}; }
    int playCount(std::string_view clip) const;
    void clearRecord() { recorded_ = 0; }
    /// Voices that have not finished.
    size_t activeVoices() const { return voices_.size(); }
    bool isPaused(VoiceId voice) const;
    /// What the player would hear: the voice's volume times the listener's (0 when unknown).
    float audibleVolume(VoiceId voice) const;
    float masterVolume() const { return masterVolume_; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        float position = 0;
        bool paused = false;
    };
    using Voices = std::unordered_map<VoiceId, Voice>;
    void retire(Voices::node_type voice);

    Voices voices_;
    // Records of ended voices and of sounds dropped from the record are kept for the next sound,
    // so that a steady game plays its sounds without allocating.
    std::vector<Voices::node_type> spareVoices_;
    std::vector<PlayedSound> played_;
    size_t recorded_ = 0;  // the first this many of played_ are the record
    VoiceId nextVoice_ = 1;
    float masterVolume_ = 1;
    bool masterPaused_ = false;
};

/// The process's audio output.
class Audio {
public:
    static AudioBackend& backend();
    /// Null puts a fresh recording backend in place. The listener's volume and pause carry over.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    /// The backend in use when it is a recording one, else null.
    static RecordingAudioBackend* recording();
    /// A fresh recording backend, listener volume 1, not paused (for tests).
    static void reset();
};

}  // namespace engine
