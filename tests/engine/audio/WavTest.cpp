/*
 * Feeds hand-made WAV bytes to AudioClip::fromWav and compares the decoded rate, channels, frame
 * count and samples with values worked out by hand. Damaged or unsupported input is covered as
 * well: a data chunk cut short still yields its whole frames, while the rest must throw a
 * DataError that names the file. The last test goes through the engine's assets instead and ties a
 * loaded clip to its file on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "WavBytes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"

namespace engine {
namespace {

using audiotest::wavBytes;
using audiotest::WavFormat;

// Writes each sample low byte first whatever the host's byte order: -16384 is 0xC000 and becomes
// 00 C0.
std::vector<uint8_t> i16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> out;
    for (int16_t s : v) {
        out.push_back(uint8_t(s & 0xff));
        out.push_back(uint8_t((s >> 8) & 0xff));
    }
    return out;
}

// Copies the floats as they lie in memory, which matches the file format on a little-endian host.
std::vector<uint8_t> f32(std::initializer_list<float> v) {
    std::vector<uint8_t> out(v.size() * 4);
    std::memcpy(out.data(), std::data(v), out.size());
    return out;
}

// One decoding case; frames counts samples per channel, so the stereo case has 4 samples but 2
// frames.
struct Decoded {
    const char* what;
    WavFormat format;
    std::vector<uint8_t> data;
    int frames;
    std::vector<float> samples;
};

TEST(Wav, DecodesEachSampleFormatToUnitFloats) {
    // 8-bit samples are unsigned around 128, so 255 gives 127/128 and 0 gives -1. Wider integers
    // are signed and divided by their full negative range: 16384 / 32768 = 0.5, and the 24-bit
    // bytes 00 00 40 are 0x400000 / 0x800000 = 0.5. The positive maximum therefore stays just
    // below 1.
    const Decoded cases[] = {
        {"8-bit mono", {1, 1, 8000, 8}, {128, 255, 0}, 3, {0, 127 / 128.0f, -1}},
        {"16-bit stereo",
         {1, 2, 22050, 16},
         i16({0, 16384, -32768, 32767}),
         2,
         {0, 0.5f, -1, 32767 / 32768.0f}},
        {"24-bit mono", {1, 1, 48000, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}, 2, {0.5f, -1}},
        {"float mono", {3, 1, 44100, 32}, f32({0.25f, -0.75f}), 2, {0.25f, -0.75f}},
        {"extensible 16-bit", {1, 1, 11025, 16, /*extensible=*/true}, i16({-16384}), 1, {-0.5f}},
        {"odd chunk before the data", {1, 1, 8000, 16, false, /*oddChunk=*/true}, i16({8192}), 1, {0.25f}},
    };
    for (const Decoded& c : cases) {
        const auto bytes = wavBytes(c.format, c.data);
        const auto clip = AudioClip::fromWav(bytes, "test.wav");
        EXPECT_EQ(clip->frequency, int(c.format.rate)) << c.what;
        EXPECT_EQ(clip->channels, int(c.format.channels)) << c.what;
        EXPECT_EQ(clip->frames(), c.frames) << c.what;
        EXPECT_FLOAT_EQ(clip->length(), float(c.frames) / c.format.rate) << c.what;
        // Pointwise also fails when the lengths differ, so missing or extra samples are caught.
        EXPECT_THAT(clip->samples, testing::Pointwise(testing::FloatNear(1e-6f), c.samples)) << c.what;
    }
}

TEST(Wav, ACutOffDataChunkKeepsItsWholeFrames) {
    auto bytes = wavBytes({1, 1, 8000, 16}, i16({100, 200, 300}));
    // The header still announces 6 bytes but 5 remain: two whole samples and half of the third,
    // which is dropped.
    bytes.pop_back();  // half of the last sample is gone
    const auto clip = AudioClip::fromWav(bytes, "cut.wav");
    EXPECT_EQ(clip->frames(), 2);
}

TEST(Wav, RefusesWhatItCannotPlayNamingTheFile) {
    auto notRiff = wavBytes({1, 1, 8000, 16}, i16({1}));
    std::memcpy(notRiff.data(), "RIFX", 4);
    auto noData = wavBytes({1, 1, 8000, 16}, {});
    // 12 bytes of RIFF header plus 8 + 16 of format chunk make 36, so even the data chunk's header
    // is gone.
    noData.resize(36);  // header and format chunk only
    // An empty data chunk follows the WAVE tag directly; the size of 12 covers that tag and the
    // 8-byte chunk header.
    const std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 12,  0,   0, 0, 'W', 'A',
                                           'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"not a WAV", notRiff},
        {"no data chunk", noData},
        {"no format chunk", noFormat},
        {"unsupported sample format 2", wavBytes({2, 1, 8000, 4}, {0, 0})},
        {"12 bits", wavBytes({1, 1, 8000, 12}, {0, 0})},
        {"no channels", wavBytes({1, 0, 8000, 16}, {0, 0})},
        {"sample rate 0", wavBytes({1, 1, 0, 16}, {0, 0})},
        {"too short", {'R', 'I', 'F', 'F'}},
    };
    for (const auto& [what, bytes] : cases) {
        // The labels only tell the cases apart in a failure; what is checked is that the message
        // holds the file name. An exception of another type is not caught here and fails the test.
        try {
            AudioClip::fromWav(bytes, "sounds/bad.wav");
            ADD_FAILURE() << what << " was accepted";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("sounds/bad.wav")) << what;
        }
    }
}

TEST(Wav, TheGamesSoundsLoadFromTheCatalogue) {
    Engine engine;
    const auto clip = engine.assets().load<AudioClip>("audio/coin");
    ASSERT_NE(clip, nullptr);
    const auto file = engine.assets().file("audio/coin", ".wav");
    ASSERT_TRUE(file);
    EXPECT_EQ(clip->file, *file);
    EXPECT_EQ(clip->path, "audio/coin");
    // 16-bit mono with a plain 44-byte header.
    EXPECT_EQ(clip->frames() * 2 + 44, int(std::filesystem::file_size(*file)));
    // A second load while the first clip is held must return the same object, not decode the file
    // again.
    EXPECT_EQ(engine.assets().load<AudioClip>("audio/coin"), clip);
}

}  // namespace
}  // namespace engine
