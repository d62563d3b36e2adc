#pragma once
// A song playing on the audio device's thread: its Ogg Vorbis stream decoded a block at a time into a
// buffer kept for the voice, resampled (linearly) to the device's rate and the voice's pitch, and
// added into the device's 16-bit mix. A looping voice reads on from the stream's start with no gap.
// Made and destroyed on the game's thread (that allocates); mixing allocates nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VorbisStream.h"

namespace platform {

class StreamVoice {
public:
    /// `clip` must be streamed. Throws DataError for a stream that cannot be read.
    StreamVoice(std::shared_ptr<const engine::AudioClip> clip, int deviceRate, float pitch, bool loop);

    /// Adds `frames` frames into `out` (interleaved, `channels` per frame) at `level` (the clip's
    /// full scale), clamping each sum as the mixer does. Nothing while paused or once finished.
    void mixInto(int16_t* out, size_t frames, int channels, float level);
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // Set by the game's thread, read by the device's.
    std::atomic<float> volume{1};
    std::atomic<bool> paused{false};
    std::atomic<bool> loop{false};

private:
    /// The next frame of the clip into `into`; false at its end (when not looping).
    bool pull(float* into);
    void advance();

    std::shared_ptr<const engine::AudioClip> clip_;  // holds the bytes the stream reads
    engine::VorbisStream stream_;
    std::vector<float> block_;  // decoded frames not yet used
    size_t blockFrames_ = 0, blockAt_ = 0;
    // Output falls between source frames a_ and b_, t_ of the way to b_; step_ source frames per
    // output frame.
    std::vector<float> a_, b_;
    bool bIsSound_ = true;  // false once b_ is past the clip's end
    double t_ = 0, step_ = 1;
    std::atomic<bool> finished_{false};
};

}  // namespace platform
