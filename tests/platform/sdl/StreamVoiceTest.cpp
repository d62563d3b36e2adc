// A song mixed as the mixer's thread would, a block at a time: at its volume and level, a loop
// with no seam, an end after which nothing more is added, a pause that holds its place, and the
// length a device at another rate hears.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VorbisStream.h"
#include "engine/core/Engine.h"
#include "platform/sdl/StreamVoice.h"

namespace {

class StreamVoiceTest : public testing::Test {
protected:
    void SetUp() override {
        song_ = engine_.assets().load<engine::AudioClip>("audio/dragon_menu");
        ASSERT_NE(song_, nullptr);
        ASSERT_TRUE(song_->streamed());
        ASSERT_EQ(song_->channels, 2);
        engine::VorbisStream stream(song_->encoded, song_->path);
        whole_.resize(stream.frames() * 2);
        ASSERT_EQ(stream.read(whole_.data(), stream.frames()), stream.frames());
    }
    // Mixes `frames` frames in blocks of odd sizes into silence, stereo.
    static std::vector<int16_t> mix(platform::StreamVoice& voice, size_t frames, float level) {
        std::vector<int16_t> out(frames * 2, 0);
        for (size_t at = 0, block = 7; at < frames; at += block, block = block * 5 % 1021 + 1)
            voice.mixInto(out.data() + at * 2, std::min(block, frames - at), 2, level);
        return out;
    }
    // The decoded song at `gain`, frame `f`, as 16-bit.
    int16_t expected(size_t f, int side, float gain) const {
        return static_cast<int16_t>(std::lround(whole_[f * 2 + side] * gain * 32767));
    }

    engine::Engine engine_;
    std::shared_ptr<const engine::AudioClip> song_;
    std::vector<float> whole_;
};

TEST_F(StreamVoiceTest, AtTheDevicesRateTheSongIsItsSamplesAtVolumeTimesLevelAndLoopsWithoutASeam) {
    platform::StreamVoice voice(song_, 44100, 1, true);
    voice.volume = 0.5f;
    const size_t n = static_cast<size_t>(song_->frames());
    const std::vector<int16_t> out = mix(voice, n + 3000, 0.25f);
    int worst = 0;
    for (size_t f = 0; f < n + 3000; ++f)
        for (int side = 0; side < 2; ++side)
            worst = std::max(worst, std::abs(out[f * 2 + side] - expected(f % n, side, 0.125f)));
    EXPECT_LE(worst, 1) << "after the end it goes on from the start";
    EXPECT_FALSE(voice.finished());
}

TEST_F(StreamVoiceTest, OnceOverItAddsNothingAndAPauseHoldsItsPlace) {
    platform::StreamVoice voice(song_, 44100, 1, false);
    voice.paused = true;
    std::vector<int16_t> out = mix(voice, 5000, 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size())) << "paused";
    voice.paused = false;
    out = mix(voice, 5000, 1);
    for (size_t f = 0; f < 5000; ++f) ASSERT_LE(std::abs(out[f * 2] - expected(f, 0, 1)), 1) << f;

    const size_t n = static_cast<size_t>(song_->frames());
    out = mix(voice, n, 1);  // 5000 frames past the end
    EXPECT_TRUE(voice.finished());
    for (size_t f = n - 5000 + 2; f < n; ++f) ASSERT_EQ(out[f * 2], 0) << f;
    out = mix(voice, 100, 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size()));
}

TEST_F(StreamVoiceTest, AtAnotherRateOrPitchTheSongLastsItsLengthInTheDevicesFrames) {
    struct Case {
        int rate;
        float pitch;
    };
    for (const Case c : {Case{48000, 1}, Case{22050, 1}, Case{44100, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, pitch " << c.pitch);
        platform::StreamVoice voice(song_, c.rate, c.pitch, false);
        const double heard = song_->frames() * static_cast<double>(c.rate) / 44100.0 / c.pitch;
        size_t frames = 0;
        std::vector<int16_t> block(2 * 512);
        while (!voice.finished() && frames < static_cast<size_t>(heard) * 2) {
            voice.mixInto(block.data(), 1, 2, 1);
            ++frames;
        }
        EXPECT_NEAR(static_cast<double>(frames), heard, 2.0);
    }
}

}  // namespace
