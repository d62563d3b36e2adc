/*
 * Turns RIFF/WAVE bytes into clips of float samples and ties the clip decoders to their file
 * extensions. fromWav first walks the chunks, noting the format and where the data lies, and only
 * then checks what it found and converts it sample by sample. The functions set up by
 * registerAudioClipKinds read a file, run the decoder for its extension and then put the asset
 * path and file on the clip.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/LoadContext.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built from single bytes, so the little-endian value comes out the same on any host and at any
// alignment: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Relies on fromWav having checked the pair of format and bits: a float that is not 32 bits wide
// is read as 8 bytes, and PCM outside 8, 16 and 24 bits as 4.
float decode(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            // Copied rather than cast, because a sample can start at an address that is not
            // aligned for a float.
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        case 8:
            return (float(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
        case 16:
            return float(int16_t(u16(p))) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that their sign bit lands in bit 31;
            // the shift back then extends it. FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.0f;
        }
        default:
            return float(double(int32_t(u32(p))) / 2147483648.0);
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::make(std::string name, int frequency, int channels,
                                           std::vector<float> samples) {
    auto c = std::make_shared<AudioClip>();
    c->path = std::move(name);
    c->frequency = frequency;
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::span<const uint8_t> bytes, const std::string& name) {
    // Throws on every call, so the code after a failed check does not run; the reads and the
    // division below depend on that.
    auto fail = [&name](const std::string& why) { throw DataError(name + ": " + why); };
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        fail("not a WAV file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= n;) {
        const uint8_t* chunk = b + at;
        const size_t size = u32(chunk + 4);
        // Cannot wrap below zero, since the loop condition leaves room for the 8-byte chunk
        // header.
        const size_t available = n - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the size the chunk claims and the bytes really left must cover the 16 bytes
            // read here.
            if (size < 16 || available < 16) fail("format chunk too short");
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            blockAlign = u16(chunk + 20);
            bits = u16(chunk + 22);
            if (format == kFormatExtensible) {
                if (size < 40 || available < 40) fail("extensible format chunk too short");
                format = u16(chunk + 32);  // the first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, available);  // a cut-off file keeps what it has
        }
        // A chunk that claims more than is left must be the last one, so the walk ends with what
        // it has.
        if (size > available) break;
        // A chunk at 12 with size 5 puts the next one at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    // Checked after the walk, so the data chunk may also come before the format chunk.
    if (!haveFormat) fail("no format chunk");
    if (!data) fail("no data chunk");
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt)
        fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
             " bits");
    if (channels == 0) fail("no channels");
    if (rate == 0) fail("sample rate 0");
    const size_t sampleBytes = bits / 8;
    // Larger blocks are accepted and their extra bytes skipped. As channels and sampleBytes are at
    // least 1 here, this also keeps blockAlign from being 0 in the division below.
    if (blockAlign < channels * sampleBytes) fail("block size smaller than a frame");

    auto clip = std::make_shared<AudioClip>();
    clip->path = name;
    clip->frequency = static_cast<int>(rate);
    clip->channels = channels;
    // Rounds down, so a partial last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const size_t frames = dataSize / blockAlign;
    clip->samples.resize(frames * channels);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels; ++c)
            clip->samples[f * channels + c] = decode(data + f * blockAlign + c * sampleBytes, format, bits);
    return clip;
}

void registerAudioClipKinds() {
    using Decoder = std::shared_ptr<AudioClip> (*)(std::span<const uint8_t>, const std::string&);
    auto kind = [](const char* extension, Decoder decode) {
        Assets::registerKind<AudioClip>(extension, [decode](const AssetSource& src) {
            // A file that cannot be opened reads as no bytes, which fromWav reports as not being a
            // WAV file.
            std::ifstream in(src.file, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            const std::string where = src.file.lexically_relative(src.assets->root()).generic_string();
            auto clip = decode(bytes, where);
            // Replaces the root-relative file name, which the decoder was given for its error
            // messages.
            clip->path = src.path;
            clip->file = src.file;
            return clip;
        });
    };
    kind(".wav", &AudioClip::fromWav);
    kind(".ogg", &AudioClip::fromOgg);
}

}  // namespace engine
