/*
 * Plays sounds by mixing them into a 16-bit buffer that SDL asks for on its own thread. Clip
 * samples go through chunk(), which converts and caches them, then play(), which points a channel
 * at the result; long clips go through playStream() into a slot of their own. The callback mix()
 * starts from silence, adds the channels, then the streams, and hands the sum to finishMix() for
 * level and limiting. The game thread and the callback share the channels and stream slots, so
 * structural changes to either are made under Lock. Channel and stream numbers are plain indices
 * that get reused once a sound ends.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/LoadContext.h"
#include "platform/sdl/StreamVoice.h"

namespace platform {

// While one of these lives the callback is not running, so vectors it walks may grow and pointers
// it follows may be dropped. Copying is deleted because a second copy would unlock the device
// twice. Keep the scope short: a long hold delays the next buffer and can be heard as a gap.
class SdlAudio::Lock {
public:
    explicit Lock(uint32_t device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    uint32_t device_;
};

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::mix;
    // The callback keeps this raw pointer. It stays good after the return because only the
    // unique_ptr moves, not the object.
    want.userdata = a.get();
    // Any rate and channel count the device prefers; the format stays ours (SDL converts).
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (a->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // What the device really gave, which may differ from the request. Chunks, streams and the
    // limiter are all made for these values.
    a->rate_ = have.freq;
    a->channels_ = have.channels;
    a->mixChannels_.resize(32);
    a->streams_.resize(4);  // room for a song and a crossfade; more are made as needed
    a->limiter_ = std::make_unique<engine::Limiter>(a->rate_, a->channels_);
    // Room for 4096 frames, so 8192 floats in stereo; finishMix() grows it if a buffer is ever
    // larger.
    a->scratch_.resize(4096 * static_cast<size_t>(std::max(1, a->channels_)));
    // SDL opens a device paused, so the callback has not run yet. Unpausing has to stay last,
    // after the channels, limiter and scratch it uses exist.
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

void SdlAudio::suspendDevice(bool suspended) { SDL_PauseAudioDevice(device_, suspended ? 1 : 0); }

// Dividing by 32768 * 0.25 undoes the headroom: a lone full-scale sample arrives as about 8192 and
// becomes 1.0, while two of them together become 2.0, which floats can hold until the limiter
// pulls it down. The cast back to 16 bits needs the limiter's output to lie within -1..1.
void SdlAudio::finishMix(engine::Limiter& limiter, std::vector<float>& scratch, int16_t* samples,
                         size_t count) {
    if (scratch.size() < count) scratch.resize(count);
    constexpr float kIn = 1.0f / (32768.0f * kHeadroom);
    for (size_t i = 0; i < count; ++i) scratch[i] = static_cast<float>(samples[i]) * kIn;
    limiter.process(std::span<float>(scratch.data(), count));
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(scratch[i] * 32767.0f));
}

void SdlAudio::mix(void* self, uint8_t* stream, int bytes) {
    if (bytes <= 0) return;
    auto* a = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
    // Both kinds of voice add to what is already there, so the buffer must start at zero.
    std::memset(stream, 0, static_cast<size_t>(bytes));
    a->mixInto(out, count);
    // Streams count in frames, channels in samples: 4096 bytes are 2048 samples, or 1024 stereo
    // frames.
    const size_t frames = count / static_cast<size_t>(std::max(1, a->channels_));
    for (const auto& voice : a->streams_)
        if (voice) voice->mixInto(out, frames, a->channels_, kHeadroom);
    finishMix(*a->limiter_, a->scratch_, out, count);
}

// Each pass copies up to the end of the buffer or of the chunk, whichever is nearer. With 2048
// samples wanted, a looping chunk of 1000 is added as 1000, 1000 and 48, and resumes at 48 next
// time. One that does not loop clears its pointer after the first 1000, which ends the pass and
// frees the channel. Progress depends on chunks never being empty.
void SdlAudio::mixInto(int16_t* out, size_t count) {
    for (Channel& c : mixChannels_) {
        if (!c.chunk || c.paused) continue;
        const std::vector<int16_t>& in = c.chunk->samples;
        // Summed at 16 bits, clamped at each add, as a mixer's channels are.
        for (size_t done = 0; done < count && c.chunk;) {
            const size_t n = std::min(count - done, in.size() - c.at);
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out + done),
                               reinterpret_cast<const Uint8*>(in.data() + c.at), AUDIO_S16SYS,
                               static_cast<Uint32>(n * sizeof(int16_t)), c.volume);
            done += n;
            c.at += n;
            if (c.at < in.size()) continue;
            c.at = 0;
            if (!c.loop) c.chunk = nullptr;
        }
    }
}

int SdlAudio::playStream(const std::shared_ptr<const engine::AudioClip>& clip, float volume, float pitch,
                         bool loop) {
    if (!clip || !clip->streamed()) return -1;
    std::unique_ptr<StreamVoice> voice;
    try {
        // Built before the lock is taken, so the callback does not wait for its construction.
        voice = std::make_unique<StreamVoice>(clip, rate_, pitch, loop);
    } catch (const engine::DataError&) {
        return -1;
    }
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    // Takes the first empty or finished slot. Reaching the end means there is none, and the vector
    // is then grown under the lock because the callback iterates over it.
    size_t slot = 0;
    while (slot < streams_.size() && streams_[slot] && !streams_[slot]->finished()) ++slot;
    std::unique_ptr<StreamVoice> ended;  // freed outside the lock
    {
        Lock lock(device_);
        if (slot == streams_.size()) streams_.emplace_back();
        ended = std::move(streams_[slot]);
        streams_[slot] = std::move(voice);
    }
    return static_cast<int>(slot);
}

// The slot becomes null instead of being erased, so other streams keep their numbers.
void SdlAudio::stopStream(int stream) {
    if (stream < 0 || static_cast<size_t>(stream) >= streams_.size()) return;
    std::unique_ptr<StreamVoice> ended;  // freed outside the lock
    {
        Lock lock(device_);
        ended = std::move(streams_[stream]);
    }
}

// The callback never replaces a slot, so this thread can look one up without the lock.
void SdlAudio::pauseStream(int stream, bool paused) {
    if (stream >= 0 && static_cast<size_t>(stream) < streams_.size() && streams_[stream])
        streams_[stream]->paused = paused;
}

void SdlAudio::setStreamVolume(int stream, float volume) {
    if (stream >= 0 && static_cast<size_t>(stream) < streams_.size() && streams_[stream])
        streams_[stream]->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudio::setStreamLoop(int stream, bool loop) {
    if (stream >= 0 && static_cast<size_t>(stream) < streams_.size() && streams_[stream])
        streams_[stream]->loop = loop;
}

bool SdlAudio::streamPlaying(int stream) const {
    return stream >= 0 && static_cast<size_t>(stream) < streams_.size() && streams_[stream] &&
           !streams_[stream]->finished();
}

bool SdlAudio::streamPaused(int stream) const { return streamPlaying(stream) && streams_[stream]->paused; }

// Closing the device comes first: it ends the callback before the members it reads are destroyed.
SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A hit looks at the key alone, not at the samples or rate, so a key must stand for the same data
// until forget(). The chunk belongs to the cache, and its address holds when the map rehashes
// because it sits behind a unique_ptr. Null means empty input or a failed conversion, which play()
// turns into -1.
const SdlAudio::Chunk* SdlAudio::chunk(const void* key, const std::vector<int16_t>& samples, int rate,
                                       int channels) {
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.get();
    if (samples.empty() || rate <= 0 || channels <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                          static_cast<Uint8>(channels_), rate_) < 0)
        return nullptr;
    const size_t bytes = samples.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs len_mult times the input's size for the
    // intermediate steps.
    std::vector<int16_t> buf((bytes * static_cast<size_t>(std::max(1, cvt.len_mult)) + 1) / sizeof(int16_t));
    std::memcpy(buf.data(), samples.data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = reinterpret_cast<Uint8*>(buf.data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // len_cvt is the converted length; with no conversion needed the input length stands.
    buf.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(int16_t));
    // An empty chunk would leave mixInto() looping without advancing.
    if (buf.empty()) return nullptr;
    auto c = std::make_unique<Chunk>();
    c->samples = std::move(buf);
    return (chunks_[key] = std::move(c)).get();
}

// Channels let go of the chunk under the lock before it is erased; after that the callback has no
// way to reach it, so the freeing itself needs no lock.
void SdlAudio::forget(const void* key) {
    auto it = chunks_.find(key);
    if (it == chunks_.end()) return;
    {
        Lock lock(device_);
        for (Channel& c : mixChannels_)
            if (c.chunk == it->second.get()) c = Channel{};
    }
    chunks_.erase(it);
}

// The number returned is free again as soon as a sound that does not loop runs out, and a later
// play() may hand it out. Callers that keep it must track whose it is.
int SdlAudio::play(const Chunk* chunk, float volume, bool loop) {
    if (!chunk) return -1;
    Lock lock(device_);
    auto free =
        std::find_if(mixChannels_.begin(), mixChannels_.end(), [](const Channel& c) { return !c.chunk; });
    if (free == mixChannels_.end()) {
        // Every voice busy: make room rather than drop the newest sound.
        const size_t n = mixChannels_.size();
        // With 32 busy channels this makes 64 and the new sound gets number 32; the earlier
        // numbers stay valid.
        mixChannels_.resize(n * 2);
        free = mixChannels_.begin() + static_cast<std::ptrdiff_t>(n);
    }
    *free = Channel{chunk, 0, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMaxVolume)),
                    loop, false};
    return static_cast<int>(free - mixChannels_.begin());
}

void SdlAudio::stop(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return;
    Lock lock(device_);
    mixChannels_[channel] = Channel{};
}

// A paused channel keeps its chunk and position, so it still counts as busy and play() will not
// take it.
void SdlAudio::pause(int channel, bool paused) {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return;
    Lock lock(device_);
    mixChannels_[channel].paused = paused;
}

void SdlAudio::setVolume(int channel, float volume) {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return;
    Lock lock(device_);
    mixChannels_[channel].volume = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMaxVolume));
}

// True for a paused channel too. The lock is needed because the callback clears the chunk when it
// ends.
bool SdlAudio::playing(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return false;
    Lock lock(device_);
    return mixChannels_[channel].chunk != nullptr;
}

bool SdlAudio::paused(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return false;
    Lock lock(device_);
    return mixChannels_[channel].chunk && mixChannels_[channel].paused;
}

int SdlAudio::volume(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= mixChannels_.size()) return 0;
    Lock lock(device_);
    return mixChannels_[channel].volume;
}

}  // namespace platform
