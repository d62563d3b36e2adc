#pragma once
// An Ogg Vorbis stream decoded a piece at a time from bytes in memory, so that a song costs its
// decoding as it plays instead of all of it when a scene loads. Opening allocates the decoder's
// tables; reading and rewinding allocate nothing, so a mixer's thread can read it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct stb_vorbis;

namespace engine {

class VorbisStream {
public:
    /// Opens the stream; `bytes` must outlive it. Throws DataError naming `name` for a damaged or
    /// foreign one.
    VorbisStream(std::span<const uint8_t> bytes, const std::string& name);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    /// The whole stream's length in frames.
    size_t frames() const { return frames_; }
    /// Decodes up to `frames` interleaved frames into `out` (room for frames * channels()), in
    /// [-1, 1]; fewer at the end of the stream, 0 past it.
    size_t read(float* out, size_t frames);
    /// Back to the first frame.
    void rewind();

private:
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    size_t frames_ = 0;
};

}  // namespace engine
