#pragma once
// A sound: samples decoded from a WAV or Ogg Vorbis file of the asset catalogue ("audio/coin" for
// audio/coin.wav, "audio/dragon_menu" for audio/dragon_menu.ogg), or made in code. Scene fields name
// clips by asset path. Songs (Ogg clips longer than kStreamAfterSeconds) keep their encoded bytes
// instead of samples and are decoded as they play (VorbisStream).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    /// Asset path, or the name given to a clip made in code.
    std::string path;
    /// The file it was read from (empty for clips made in code), for backends that stream files.
    std::filesystem::path file;
    int frequency = 44100;
    int channels = 1;
    /// Interleaved, in [-1, 1]; empty for a streamed clip.
    std::vector<float> samples;
    /// A streamed clip's Ogg Vorbis bytes, and its length in frames.
    std::vector<uint8_t> encoded;
    size_t streamFrames = 0;

    static constexpr float kStreamAfterSeconds = 8;
    bool streamed() const { return !encoded.empty(); }
    int frames() const {
        if (streamed()) return static_cast<int>(streamFrames);
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    /// Seconds at normal pitch.
    float length() const { return frequency > 0 ? static_cast<float>(frames()) / frequency : 0; }

    /// Decodes RIFF/WAVE bytes: PCM 8, 16, 24 or 32 bit, or 32/64-bit float, any channel count.
    /// Throws DataError naming `name` for anything else.
    static std::shared_ptr<AudioClip> fromWav(std::span<const uint8_t> bytes, const std::string& name);
    /// Decodes an Ogg Vorbis stream, or keeps it to stream when long; throws DataError naming `name` for a
    /// damaged or foreign one.
    static std::shared_ptr<AudioClip> fromOgg(std::span<const uint8_t> bytes, const std::string& name);
    static std::shared_ptr<AudioClip> make(std::string name, int frequency, int channels,
                                           std::vector<float> samples);
};

}  // namespace engine
