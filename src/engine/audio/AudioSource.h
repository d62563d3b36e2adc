#pragma once
// A sound source on an object: one main voice (play/pause/stop, optionally looping) plus any
// number of fire-and-forget one-shots. Sounds run on real time, so they go on while the game is
// paused with time scale 0; the listener's pause holds them.
//
//   { "type": "AudioSource", "clip": "audio/dragon_menu", "loop": true, "volume": 0.6 }
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource final : public Component {
public:
    bool playOnAwake = true;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Takes effect at the next play().
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_; }
    /// Clamped to [0, 1].
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool mute() const { return mute_; }
    void setMute(bool mute);

    /// Starts the clip from its beginning (restarting it if it plays).
    void play();
    /// Plays a clip once over whatever plays, at volume × volumeScale.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    void pause();
    void unPause();
    /// Stops the main voice and the one-shots.
    void stop();
    /// The main voice is sounding (not paused, not over).
    bool isPlaying() const;
    /// Seconds into the main voice's clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float voiceVolume(float scale = 1) const { return mute_ ? 0 : volume_ * scale; }

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    VoiceId voice_ = 0;
    bool paused_ = false;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    size_t sweepAt_ = 8;  // finished one-shots are swept when the list reaches this size
};

/// Lets the backend's voices run each frame.
class AudioSystem final : public System {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    void beginFrame() override;

private:
    Engine& engine_;
};

}  // namespace engine
