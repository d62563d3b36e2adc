#pragma once
// Sound through SDL's audio device: a channel per voice, mixed here on the device's thread, and a
// chunk per clip made from the clip's samples (converted to the device format once and cached).
// The engine decodes clips itself, so no mixing library (and none of the decoders and synthesisers
// it loads at start) is needed. Songs are not chunks: each plays as a stream (a StreamVoice),
// decoded on the device's thread as it is mixed. Voices and streams are mixed with headroom (at
// kHeadroom), and the mixed output is brought back up and through a look-ahead limiter, so sounds
// that pile up get quieter instead of clipping.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

namespace platform {

class StreamVoice;

class SdlAudio {
public:
    /// The level chunks are made at: voices can sum to 1 / kHeadroom before the mixer's own
    /// 16-bit sum clips.
    static constexpr float kHeadroom = 0.25f;
    /// The mixed output, made at kHeadroom: brought back to the clips' level and limited.
    static void finishMix(engine::Limiter& limiter, std::vector<float>& scratch, int16_t* samples,
                          size_t count);

    /// Samples in the device's format (16-bit, the device's rate and channels).
    struct Chunk {
        std::vector<int16_t> samples;
    };
    /// A channel's full volume (volumes are 0..kMaxVolume, as SDL_MixAudioFormat takes them).
    static constexpr int kMaxVolume = 128;

    /// Opens the audio device; null with `error` set when there is none.
    static std::unique_ptr<SdlAudio> open(std::string& error);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Interleaved 16-bit samples at `rate` with `channels` → a chunk in the device format.
    /// `key` identifies the clip for the cache.
    const Chunk* chunk(const void* key, const std::vector<int16_t>& samples, int rate, int channels);
    /// Frees the chunk made for `key` (its owner is going away), stopping any channel playing it.
    void forget(const void* key);
    /// Starts a chunk on a free channel (volume 0..1); -1 if none could be had.
    int play(const Chunk* chunk, float volume, bool loop);
    void stop(int channel);
    void pause(int channel, bool paused);
    void setVolume(int channel, float volume);
    bool playing(int channel) const;
    bool paused(int channel) const;
    /// 0..kMaxVolume.
    int volume(int channel) const;
    /// Starts a streamed clip (volume 0..1); a stream number, -1 if it cannot play.
    int playStream(const std::shared_ptr<const engine::AudioClip>& clip, float volume, float pitch,
                   bool loop);
    void stopStream(int stream);
    void pauseStream(int stream, bool paused);
    void setStreamVolume(int stream, float volume);
    void setStreamLoop(int stream, bool loop);
    bool streamPlaying(int stream) const;
    bool streamPaused(int stream) const;

    /// Stops or restarts the output device itself, so that a game in the background costs no
    /// mixing at all (pausing channels alone keeps the device's thread mixing silence).
    void suspendDevice(bool suspended);

private:
    struct Channel {
        const Chunk* chunk = nullptr;  // null: free
        size_t at = 0;                 // next sample
        int volume = kMaxVolume;
        bool loop = false;
        bool paused = false;
    };
    // Locks out the device's thread while the channels or the streams change.
    class Lock;

    SdlAudio() = default;
    static void mix(void* self, uint8_t* stream, int bytes);
    void mixInto(int16_t* out, size_t count);

    uint32_t device_ = 0;  // an SDL_AudioDeviceID
    int rate_ = 0;
    int channels_ = 0;
    std::unordered_map<const void*, std::unique_ptr<Chunk>> chunks_;
    std::vector<Channel> mixChannels_;
    // Changed on the game's thread with the device locked, mixed on the device's; empty slots are
    // null. A stream's volume, pause and loop are its own atomics, set without the lock.
    std::vector<std::unique_ptr<StreamVoice>> streams_;
    // Used on the device's thread only.
    std::unique_ptr<engine::Limiter> limiter_;
    std::vector<float> scratch_;
};

}  // namespace platform
