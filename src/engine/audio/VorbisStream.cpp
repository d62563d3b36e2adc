// Ogg Vorbis with stb_vorbis (libstb-dev). Decoding is the costly part of a song, so this file is
// built optimised in every configuration (see CMakeLists.txt).
#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <climits>

#include "engine/audio/AudioClip.h"
#include "engine/core/LoadContext.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

VorbisStream::VorbisStream(std::span<const uint8_t> bytes, const std::string& name) {
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) throw DataError(name + ": too large");
    int error = 0;
    vorbis_ = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis_) throw DataError(name + ": not an Ogg Vorbis stream");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    channels_ = info.channels;
    rate_ = static_cast<int>(info.sample_rate);
    // Samples here are counted per channel, which makes them frames.
    frames_ = stb_vorbis_stream_length_in_samples(vorbis_);
    if (channels_ <= 0 || rate_ <= 0) {
        // The destructor does not run when a constructor throws, so the decoder has to be closed
        // here.
        stb_vorbis_close(vorbis_);
        throw DataError(name + ": no channels or no sample rate");
    }
}

VorbisStream::~VorbisStream() { stb_vorbis_close(vorbis_); }

size_t VorbisStream::read(float* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        // The decoder's limit counts floats in an int, not frames, so a large request is split:
        // with 2 channels a round asks for at most 1073741823 frames.
        const size_t want = std::min<size_t>(frames - done, INT_MAX / static_cast<size_t>(channels_));
        // Takes its size in floats but returns frames, hence the factor channels_ on the pointer
        // and the size but not on done.
        const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out + done * channels_,
                                                                 static_cast<int>(want * channels_));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void VorbisStream::rewind() { stb_vorbis_seek_start(vorbis_); }

std::shared_ptr<AudioClip> AudioClip::fromOgg(std::span<const uint8_t> bytes, const std::string& name) {
    // The stream reads from this copy, so it is declared first and destroyed last.
    std::vector<uint8_t> kept(bytes.begin(), bytes.end());
    VorbisStream stream(kept, name);
    auto clip = make(name, stream.rate(), stream.channels(), {});
    // At 44100 Hz the limit is 352800 frames; a clip of exactly that length is still decoded
    // whole.
    if (static_cast<float>(stream.frames()) > kStreamAfterSeconds * static_cast<float>(stream.rate())) {
        // Music: kept encoded, decoded as it plays.
        clip->streamFrames = stream.frames();
        // The move hands over the buffer itself, so the bytes stay where the open stream expects
        // them until it closes on return.
        clip->encoded = std::move(kept);
        return clip;
    }
    clip->samples.resize(stream.frames() * static_cast<size_t>(stream.channels()));
    // Cuts the samples to what was really decoded: a stereo stream that announces 1000 frames but
    // yields 900 goes from 2000 floats to 1800.
    clip->samples.resize(stream.read(clip->samples.data(), stream.frames()) *
                         static_cast<size_t>(stream.channels()));
    // Reached only by clips decoded whole; a streamed one has returned above with its samples
    // empty.
    if (clip->samples.empty()) throw DataError(name + ": no sound in the stream");
    return clip;
}

}  // namespace engine
