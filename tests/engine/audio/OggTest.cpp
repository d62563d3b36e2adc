// The music the games ship, streamed as it plays and decoded whole here, and what a damaged file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VorbisStream.h"
#include "engine/core/LoadContext.h"

namespace engine {
namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggTest, EverySongIsAStereoLoopOfHalfAMinuteOrMore) {
    int songs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ENGINE_ASSET_DIR) / "audio")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++songs;
        auto clip = AudioClip::fromOgg(readFile(entry.path()), entry.path().filename().string());
        EXPECT_EQ(clip->frequency, 44100);
        EXPECT_EQ(clip->channels, 2);
        EXPECT_GE(clip->length(), 30.0f);
        EXPECT_LE(clip->length(), 90.0f);
        ASSERT_TRUE(clip->streamed()) << "a song is kept encoded, not decoded as it loads";
        EXPECT_TRUE(clip->samples.empty());
        // Read in odd-sized pieces, as a mixer would, the stream gives the length the clip says.
        VorbisStream stream(clip->encoded, clip->path);
        std::vector<float> samples((static_cast<size_t>(clip->frames()) + 2000) * 2);
        size_t frames = 0;
        for (size_t piece = 1; frames + piece <= samples.size() / 2; piece = piece * 3 % 1999 + 1) {
            const size_t got = stream.read(samples.data() + frames * 2, piece);
            frames += got;
            if (got < piece) break;
        }
        EXPECT_EQ(frames, static_cast<size_t>(clip->frames()));
        samples.resize(frames * 2);
        // Stereo in earnest: the two sides differ (panning, echoes), and it is not silence.
        double side = 0, level = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            side += std::abs(samples[i] - samples[i + 1]);
            level += std::abs(samples[i]);
        }
        EXPECT_GT(side / level, 0.05);
        EXPECT_GT(level / (samples.size() / 2), 0.02);
        // Rewound, it starts again with the same sound.
        std::vector<float> again(2000);
        stream.rewind();
        ASSERT_EQ(stream.read(again.data(), 1000), 1000u);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), samples.begin()));
    }
    EXPECT_GE(songs, 6) << "a song for each game and mode";
}

TEST(OggTest, DamagedStreamsAreRefusedByName) {
    std::vector<uint8_t> song = readFile(std::filesystem::path(ENGINE_ASSET_DIR) / "audio/dragon_menu.ogg");
    ASSERT_GT(song.size(), 100u);
    const std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const std::vector<uint8_t> headOnly(song.begin(), song.begin() + 40);
    for (const auto& bytes : {std::vector<uint8_t>{}, wav, headOnly}) {
        try {
            AudioClip::fromOgg(bytes, "audio/broken.ogg");
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("audio/broken.ogg"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace engine
