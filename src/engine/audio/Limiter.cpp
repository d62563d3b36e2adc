#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Limiter::Limiter(int rate, int channels, Settings s)
    : channels_(std::max(1, channels)),
      window_(std::max(1, static_cast<int>(std::lround(s.lookaheadSeconds * static_cast<float>(rate))))),
      ceiling_(std::clamp(s.ceiling, 0.01f, 1.0f)),
      release_(1.0f - std::exp(-1.0f / std::max(1.0f, s.releaseSeconds * static_cast<float>(rate)))),
      delay_(static_cast<size_t>(window_) * static_cast<size_t>(channels_), 0.0f),
      minIndex_(static_cast<size_t>(window_) + 1),
      minValue_(static_cast<size_t>(window_) + 1),
      average_(static_cast<size_t>(window_), 1.0f),
      averageSum_(window_) {}

// Why this never lets a peak through: a frame comes out `window` frames after it went in, with the
// mean of the last `window` held minima, and each minimum covered that frame (the minimum runs over
// window + 1 frames), so each is at most the gain that frame needs.
float Limiter::processFrame(float required) {
    const size_t w = static_cast<size_t>(window_);
    const size_t span = w + 1;
    // Drop minima that left the span, then those the new value makes useless.
    while (minCount_ > 0 && minIndex_[minHead_] + span <= frame_) {
        minHead_ = (minHead_ + 1) % span;
        --minCount_;
    }
    while (minCount_ > 0 && minValue_[(minHead_ + minCount_ - 1) % span] >= required) --minCount_;
    const size_t tail = (minHead_ + minCount_) % span;
    minIndex_[tail] = frame_;
    minValue_[tail] = required;
    ++minCount_;
    const float windowMin = minValue_[minHead_];

    held_ = windowMin < held_ ? windowMin : held_ + (windowMin - held_) * release_;
    averageSum_ += static_cast<double>(held_) - static_cast<double>(average_[averageAt_]);
    average_[averageAt_] = held_;
    averageAt_ = (averageAt_ + 1) % w;
    ++frame_;
    return std::min(1.0f, static_cast<float>(averageSum_ / static_cast<double>(w)));
}

void Limiter::process(std::span<float> samples) {
    const size_t ch = static_cast<size_t>(channels_);
    for (size_t at = 0; at + ch <= samples.size(); at += ch) {
        float peak = 0;
        for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::abs(samples[at + c]));
        const float gain = processFrame(peak > ceiling_ ? ceiling_ / peak : 1.0f);
        float* delayed = &delay_[delayAt_ * ch];
        for (size_t c = 0; c < ch; ++c) {
            const float out = delayed[c] * gain;
            delayed[c] = samples[at + c];
            // The mean is summed in doubles, so rounding can leave it a hair above the bound.
            samples[at + c] = std::clamp(out, -ceiling_, ceiling_);
        }
        delayAt_ = (delayAt_ + 1) % static_cast<size_t>(window_);
        lastGain_ = gain;
    }
}

}  // namespace engine
