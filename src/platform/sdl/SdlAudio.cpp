#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/LoadContext.h"
#include "platform/sdl/StreamVoice.h"

namespace platform {

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    Mix_QuerySpec(&a->rate_, &a->format_, &a->channels_);
    Mix_AllocateChannels(32);
    if (a->format_ == AUDIO_S16SYS) {
        a->limiter_ = std::make_unique<engine::Limiter>(a->rate_, a->channels_);
        a->scratch_.resize(4096 * static_cast<size_t>(std::max(1, a->channels_)));
        Mix_SetPostMix(&SdlAudio::postMix, a.get());
        a->streams_.resize(4);  // room for a song and a crossfade; more are made as needed
        Mix_HookMusic(&SdlAudio::mixStreams, a.get());
    }
    // This mixer version does not say which device it opened; it is the one open device, and
    // device numbers are small.
    for (SDL_AudioDeviceID id = 1; id < 32 && !a->device_; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) a->device_ = id;
    return a;
}

void SdlAudio::suspendDevice(bool suspended) {
    if (device_) SDL_PauseAudioDevice(device_, suspended ? 1 : 0);
}

void SdlAudio::finishMix(engine::Limiter& limiter, std::vector<float>& scratch, int16_t* samples,
                         size_t count) {
    if (scratch.size() < count) scratch.resize(count);
    constexpr float kIn = 1.0f / (32768.0f * kHeadroom);
    for (size_t i = 0; i < count; ++i) scratch[i] = static_cast<float>(samples[i]) * kIn;
    limiter.process(std::span<float>(scratch.data(), count));
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(scratch[i] * 32767.0f));
}

void SdlAudio::postMix(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<SdlAudio*>(self);
    if (bytes > 0)
        finishMix(*a->limiter_, a->scratch_, reinterpret_cast<int16_t*>(stream),
                  static_cast<size_t>(bytes) / sizeof(int16_t));
}

void SdlAudio::mixStreams(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<SdlAudio*>(self);
    const size_t frames = static_cast<size_t>(std::max(0, bytes)) / sizeof(int16_t) /
                          static_cast<size_t>(std::max(1, a->channels_));
    for (const auto& voice : a->streams_)
        if (voice) voice->mixInto(reinterpret_cast<int16_t*>(stream), frames, a->channels_, kHeadroom);
}

// The device's lock is held while the mixer runs: holding it, the game's thread may change the
// streams the mixer reads.
void SdlAudio::lock() const { SDL_LockAudioDevice(device_ ? device_ : 1); }
void SdlAudio::unlock() const { SDL_UnlockAudioDevice(device_ ? device_ : 1); }

int SdlAudio::playStream(const std::shared_ptr<const engine::AudioClip>& clip, float volume, float pitch,
                         bool loop) {
    if (!clip || !clip->streamed() || format_ != AUDIO_S16SYS) return -1;
    std::unique_ptr<StreamVoice> voice;
    try {
        voice = std::make_unique<StreamVoice>(clip, rate_, pitch, loop);
    } catch (const engine::DataError&) {
        return -1;
    }
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    size_t slot = 0;
    while (slot < streams_.size() && streams_[slot] && !streams_[slot]->finished()) ++slot;
    std::unique_ptr<StreamVoice> ended;  // freed outside the lock
    lock();
    if (slot == streams_.size()) streams_.emplace_back();
    ended = std::move(streams_[slot]);
    streams_[slot] = std::move(voice);
    unlock();
    return static_cast<int>(slot);
}

void SdlAudio::stopStream(int stream) {
    if (stream < 0 || static_cast<size_t>(stream) >= streams_.size()) return;
    std::unique_ptr<StreamVoice> ended;
    lock();
    ended = std::move(streams_[stream]);
    unlock();
}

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

SdlAudio::~SdlAudio() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const void* key, const std::vector<int16_t>& samples, int rate, int channels) {
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    if (samples.empty() || rate <= 0 || channels <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, format_,
                          static_cast<Uint8>(channels_), rate_) < 0)
        return nullptr;
    const int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
    cvt.len = bytes;
    auto* buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * std::max(1, cvt.len_mult)));
    std::memcpy(buf, samples.data(), static_cast<size_t>(bytes));
    cvt.buf = buf;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(buf);
        return nullptr;
    }
    // Mix_QuickLoad_RAW does not take ownership; allocated = 1 makes Mix_FreeChunk free it.
    Mix_Chunk* c = Mix_QuickLoad_RAW(buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes));
    if (!c) {
        SDL_free(buf);
        return nullptr;
    }
    c->allocated = 1;
    chunks_[key] = c;
    return c;
}

void SdlAudio::forget(const void* key) {
    auto it = chunks_.find(key);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);  // halts any channel still playing it
    chunks_.erase(it);
}

int SdlAudio::play(Mix_Chunk* c, float volume, bool loop) {
    if (!c) return -1;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
        // Every voice busy: make room rather than drop the newest sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch >= 0) setVolume(ch, volume);
    return ch;
}

void SdlAudio::stop(int channel) {
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudio::pause(int channel, bool paused) {
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlAudio::setVolume(int channel, float volume) {
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudio::playing(int channel) const { return channel >= 0 && Mix_Playing(channel) != 0; }

}  // namespace platform
