#pragma once
// A look-ahead peak limiter for the mixed output: it sees each peak a few milliseconds before it
// plays and lowers the gain smoothly in time, so sounds that pile up get quieter instead of
// clipping. The output is the input delayed by latencyFrames().
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class Limiter {
public:
    struct Settings {
        /// The highest level that leaves the limiter (-1 dBFS).
        float ceiling = 0.891f;
        /// How far ahead peaks are seen; also how long the gain takes to come down.
        float lookaheadSeconds = 0.004f;
        /// Time for the gain to come back most of the way up after a peak.
        float releaseSeconds = 0.12f;
    };

    Limiter(int rate, int channels) : Limiter(rate, channels, Settings{}) {}
    Limiter(int rate, int channels, Settings settings);

    /// Limits interleaved samples in place (any number of whole frames).
    void process(std::span<float> interleaved);
    /// Frames between a sample going in and coming out.
    int latencyFrames() const { return window_; }
    /// The gain applied to the last frame out, in (0, 1].
    float gain() const { return lastGain_; }

private:
    float processFrame(float required);

    int channels_;
    int window_;  // look-ahead in frames
    float ceiling_;
    float release_;  // per-frame step towards a higher gain
    // The signal, delayed by the window.
    std::vector<float> delay_;
    size_t delayAt_ = 0;
    // Sliding minimum of the gain each frame needs, over window + 1 frames (a monotonic ring).
    std::vector<size_t> minIndex_;
    std::vector<float> minValue_;
    size_t minHead_ = 0, minCount_ = 0;
    size_t frame_ = 0;
    float held_ = 1;  // the minimum, let up slowly by the release
    // Moving average of the held gain over the window: the gain ramps down across the look-ahead.
    std::vector<float> average_;
    size_t averageAt_ = 0;
    double averageSum_;
    float lastGain_ = 1;
};

}  // namespace engine
