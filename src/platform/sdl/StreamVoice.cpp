/*
 * Plays a compressed song into a mix by sliding between two neighbouring source frames. mixInto()
 * moves the position on for each output frame, advance() shifts the pair when it passes 1, and
 * pull() refills it from the decoded block. The device's thread owns the position and buffers;
 * only the atomics are shared.
 */
#include "platform/sdl/StreamVoice.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Frames decoded at a time: a few milliseconds of music per decode.
constexpr size_t kBlockFrames = 1024;

}  // namespace

// clip_ is declared before stream_, so the stream can be built from it after the parameter was
// moved.
StreamVoice::StreamVoice(std::shared_ptr<const engine::AudioClip> clip, int deviceRate, float pitch,
                         bool loops)
    : clip_(std::move(clip)), stream_(clip_->encoded, clip_->path) {
    const size_t ch = static_cast<size_t>(stream_.channels());
    block_.resize(kBlockFrames * ch);
    a_.assign(ch, 0.0f);
    b_.assign(ch, 0.0f);
    loop.store(loops);
    // A 44100 Hz song at pitch 1 on a 48000 Hz device steps 0.91875 source frames per output
    // frame.
    step_ = static_cast<double>(stream_.rate()) * std::clamp(pitch, 0.05f, 4.0f) /
            static_cast<double>(std::max(1, deviceRate));
    if (!pull(a_.data())) finished_ = true;
    bIsSound_ = pull(b_.data());
}

bool StreamVoice::pull(float* into) {
    if (blockAt_ == blockFrames_) {
        blockFrames_ = stream_.read(block_.data(), kBlockFrames);
        blockAt_ = 0;
        // Read only at the end, so clearing `loop` lets the current pass finish. If the second
        // read is empty too, the voice ends.
        if (blockFrames_ == 0 && loop.load(std::memory_order_relaxed)) {
            stream_.rewind();
            blockFrames_ = stream_.read(block_.data(), kBlockFrames);
        }
        if (blockFrames_ == 0) return false;
    }
    const size_t ch = a_.size();
    std::copy_n(block_.data() + blockAt_ * ch, ch, into);
    ++blockAt_;
    return true;
}

void StreamVoice::advance() {
    if (!bIsSound_) {
        finished_.store(true, std::memory_order_release);
        return;
    }
    a_.swap(b_);
    bIsSound_ = pull(b_.data());
    if (!bIsSound_) std::fill(b_.begin(), b_.end(), 0.0f);  // the last frame fades to silence
}

void StreamVoice::mixInto(int16_t* out, size_t frames, int channels, float level) {
    if (finished() || paused.load(std::memory_order_relaxed)) return;
    const float gain = level * volume.load(std::memory_order_relaxed) * 32767.0f;
    const int last = static_cast<int>(a_.size()) - 1;
    for (size_t f = 0; f < frames && !finished(); ++f) {
        const float t = static_cast<float>(t_);
        for (int c = 0; c < channels; ++c) {
            // A mono song on every side; a stereo one on a mono device takes its left side.
            const int k = std::min(c, last);
            const float v = std::clamp((a_[k] + (b_[k] - a_[k]) * t) * gain, -32767.0f, 32767.0f);
            int16_t& o = out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            // Rounded half away from zero, without a library call per sample.
            const int sum = o + static_cast<int>(v + (v < 0 ? -0.5f : 0.5f));
            o = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        }
        t_ += step_;
        // A step above 1 can pass several source frames at once.
        while (t_ >= 1 && !finished()) {
            t_ -= 1;
            advance();
        }
    }
}

}  // namespace platform
