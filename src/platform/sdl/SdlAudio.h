#pragma once
// Sound through SDL2_mixer: one mixer channel per voice, a Mix_Chunk per clip made from the
// clip's samples (converted to the device format once and cached). Voices are mixed with
// headroom (chunks hold their samples at kHeadroom), and the mixed output is brought back up and
// through a look-ahead limiter, so sounds that pile up get quieter instead of clipping. Songs are
// not chunks: each plays as a StreamVoice, decoded as the mixer asks for it (the mixer's music hook).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

struct Mix_Chunk;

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

    /// Opens the audio device; null with `error` set when there is none.
    static std::unique_ptr<SdlAudio> open(std::string& error);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Interleaved 16-bit samples at `rate` with `channels` → a chunk in the device format.
    /// `key` identifies the clip for the cache.
    Mix_Chunk* chunk(const void* key, const std::vector<int16_t>& samples, int rate, int channels);
    /// Frees the chunk made for `key` (its owner is going away).
    void forget(const void* key);
    /// Starts a chunk on a free channel (volume 0..1); -1 if none could be had.
    int play(Mix_Chunk* chunk, float volume, bool loop);
    void stop(int channel);
    void pause(int channel, bool paused);
    void setVolume(int channel, float volume);
    bool playing(int channel) const;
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
    SdlAudio() = default;
    static void postMix(void* self, uint8_t* stream, int bytes);
    static void mixStreams(void* self, uint8_t* stream, int bytes);
    void lock() const;
    void unlock() const;

    uint32_t device_ = 0;  // an SDL_AudioDeviceID: the mixer's output; 0 when it could not be found
    int rate_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::unordered_map<const void*, Mix_Chunk*> chunks_;
    // Changed on the game's thread with the device locked, mixed on the mixer's; empty slots are null.
    std::vector<std::unique_ptr<StreamVoice>> streams_;
    // Used on the mixer's thread only.
    std::unique_ptr<engine::Limiter> limiter_;
    std::vector<float> scratch_;
};

}  // namespace platform
