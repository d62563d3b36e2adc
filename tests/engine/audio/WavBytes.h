/*
 * Assembles a complete WAV file in memory from a format description and raw sample bytes, so tests
 * need no sound files. Values are written as given without any checks, which lets a test ask for
 * formats a decoder must refuse.
 */
#pragma once
// Hand-made WAV files for the audio tests.
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

struct WavFormat {
    uint16_t format = 1;  // 1 PCM, 3 float
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    bool extensible = false;  // the format code moved into the sub-format
    bool oddChunk = false;    // a 3-byte chunk (padded to 4) before the data
};

// Low byte first, as RIFF requires; bits above 16 are dropped. 0x1234 becomes 34 12.
inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
inline void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(tag[k]));
}

inline std::vector<uint8_t> wavBytes(const WavFormat& s, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 0);  // patched below
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    // The longer format chunk is the basic 16 bytes, a 2-byte size field and the 22 bytes it
    // announces: 2 + 4 + 2 + 14.
    put32(out, s.extensible ? 40 : 16);
    put16(out, s.extensible ? 0xFFFE : s.format);
    put16(out, s.channels);
    put32(out, s.rate);
    // Bytes in one frame: 2 channels * 16 bits / 8 = 4. The division rounds down, so 12-bit mono
    // gives 1.
    const uint16_t block = uint16_t(s.channels * s.bits / 8);
    put32(out, s.rate * block);
    put16(out, block);
    put16(out, s.bits);
    if (s.extensible) {
        put16(out, 22);
        put16(out, s.bits);
        put32(out, s.channels == 1 ? 4 : 3);
        put16(out, s.format);  // the sub-format GUID starts with the format code
        const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), rest, rest + 14);
    }
    if (s.oddChunk) {
        putTag(out, "note");
        // The size counts the 3 real bytes and not the padding, so a reader must skip the fourth
        // byte by itself to find the next chunk.
        put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    putTag(out, "data");
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The size leaves out the first 8 bytes, the tag and the size field itself, and can only be
    // filled in once everything has been appended.
    const uint32_t riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(riff >> (8 * i));
    return out;
}

// Built from a range, so zero bytes inside the data do not end the string.
inline std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace audiotest
