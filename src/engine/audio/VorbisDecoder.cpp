// Ogg Vorbis clips, decoded with stb_vorbis (libstb-dev). Music is long, so this file is built
// optimised in every configuration (see CMakeLists.txt): a level's loop decodes in a moment.
#include <climits>
#include <cstdlib>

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

std::shared_ptr<AudioClip> AudioClip::fromOgg(std::span<const uint8_t> bytes, const std::string& name) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) throw DataError(name + ": too large");
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        std::free(pcm);
        throw DataError(name + ": not an Ogg Vorbis stream");
    }
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    std::free(pcm);
    if (channels <= 0 || rate <= 0) throw DataError(name + ": no channels or no sample rate");
    return make(name, rate, channels, std::move(samples));
}

}  // namespace engine
