/*
 * Gives the engine's voices lasting ids on top of SdlAudio's reusable channel and stream numbers.
 * play() gets a number from SdlAudio, through chunkFor() for an effect or directly for a streamed
 * clip, and records the new id as that number's owner. Later calls find the voice by id and touch
 * the device only if owns() confirms the number is still its own. update() has to be called
 * regularly: it advances the played time and drops voices that have ended. The master volume,
 * master pause and suspension are kept apart from each voice's settings and combined when applied.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Weak, so it does not keep the backend alive; once the last owner lets go, sdlAudioBackend()
// gives null.
std::weak_ptr<SdlAudioBackend> g_installed;

// Pitch is baked into the chunk by resampling; steps of 1/20 keep the cache small.
int pitchStep(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 4.0f) * 20)); }

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
    for (auto& [id, v] : voices_)
        if (owns(id, v)) v.streamed ? audio_.stopStream(v.channel) : audio_.stop(v.channel);
    // SdlAudio caches its chunks under the addresses of these entries, so they must be forgotten
    // before the map frees them.
    for (auto& [key, cached] : chunks_) audio_.forget(&cached);
}

const SdlAudio::Chunk* SdlAudioBackend::chunkFor(const std::shared_ptr<const engine::AudioClip>& clip,
                                                 float pitch) {
    // Pitch 1.02 rounds to step 20 and shares the chunk of pitch 1. Steps stay within 1..80, so
    // the rate below is never zero.
    const ChunkKey key{clip.get(), pitchStep(pitch)};
    auto it = chunks_.find(key);
    if (it == chunks_.end()) {
        Cached c;
        c.clip = clip;
        const double rate = static_cast<double>(key.pitchStep) / 20.0;
        const int ch = std::max(1, clip->channels);
        const size_t frames = static_cast<size_t>(clip->frames());
        // A higher pitch gives fewer frames, still played at the clip's own frequency: at step 30
        // the rate is 1.5, and 3000 frames become 2000.
        const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / rate);
        c.samples.resize(outFrames * ch);
        // Rounded half away from zero, as lround() would, without its library call per sample.
        auto toS16 = [](float v) {
            // A full-scale 1.0 becomes 8191.75, rounded to 8192, which finishMix() later brings
            // back to 1.0.
            const float x = std::clamp(v, -1.0f, 1.0f) * SdlAudio::kHeadroom * 32767;
            return static_cast<int16_t>(x + (x < 0 ? -0.5f : 0.5f));
        };
        if (key.pitchStep == 20) {
            // Normal pitch (every piece of music): the samples as they are, no resampling.
            for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = toS16(clip->samples[i]);
        } else {
            for (size_t f = 0; f < outFrames; ++f) {
                // Linear resampling is plenty for short effects.
                const double src = static_cast<double>(f) * rate;
                // At rate 1.5, output frame 3 falls at 4.5, halfway between source frames 4 and 5.
                // The limits matter at the end: at rate 0.5, the last of 200 output frames falls
                // at 99.5 of 100, so both indices are 99 and the last frame is held.
                const size_t i0 = std::min(frames - 1, static_cast<size_t>(src));
                const size_t i1 = std::min(frames - 1, i0 + 1);
                const float t = static_cast<float>(src - static_cast<double>(i0));
                for (int k = 0; k < ch; ++k) {
                    const float a = clip->samples[i0 * ch + k], b = clip->samples[i1 * ch + k];
                    c.samples[f * ch + k] = toS16(a + (b - a) * t);
                }
            }
        }
        it = chunks_.emplace(key, std::move(c)).first;
    }
    // The entry's address serves as the cache key. That works because a std::map never moves its
    // nodes, and so the address is taken only after the insertion.
    return audio_.chunk(&it->second, it->second.samples, clip->frequency, std::max(1, clip->channels));
}

// Guards against reused numbers. If voice 5 ends on channel 0 and voice 6 then starts there, the
// owner is 6, and a late stop or volume change for voice 5 leaves the new sound alone.
bool SdlAudioBackend::owns(engine::VoiceId id, const Voice& v) const {
    const auto& owners = v.streamed ? streamOwner_ : channelOwner_;
    return v.channel >= 0 && static_cast<size_t>(v.channel) < owners.size() && owners[v.channel] == id;
}

bool SdlAudioBackend::playing(const Voice& v) const {
    return v.streamed ? audio_.streamPlaying(v.channel) : audio_.playing(v.channel);
}

// The three reasons to pause are combined afresh each time, so lifting a master pause does not
// resume a voice that was paused by itself.
void SdlAudioBackend::applyPause(engine::VoiceId id, const Voice& v) {
    if (!owns(id, v)) return;
    const bool paused = v.paused || masterPaused_ || suspended_;
    v.streamed ? audio_.pauseStream(v.channel, paused) : audio_.pause(v.channel, paused);
}

void SdlAudioBackend::applyVolume(engine::VoiceId id, const Voice& v) {
    if (!owns(id, v)) return;
    v.streamed ? audio_.setStreamVolume(v.channel, v.volume * master_)
               : audio_.setVolume(v.channel, v.volume * master_);
}

// Returns 0 when nothing could be started. Ids begin at 1, which also lets 0 mark a number without
// an owner.
engine::VoiceId SdlAudioBackend::play(const std::shared_ptr<const engine::AudioClip>& clip,
                                      const engine::VoiceSettings& s) {
    if (!clip || clip->frames() == 0) return 0;
    const bool streamed = clip->streamed();
    const int channel = streamed ? audio_.playStream(clip, s.volume * master_, s.pitch, s.loop)
                                 : audio_.play(chunkFor(clip, s.pitch), s.volume * master_, s.loop);
    if (channel < 0) return 0;
    const engine::VoiceId id = next_++;
    auto& owners = streamed ? streamOwner_ : channelOwner_;
    if (static_cast<size_t>(channel) >= owners.size()) owners.resize(channel + 1, 0);
    // Overwrites any earlier owner, which is how an ended voice loses its claim.
    owners[channel] = id;
    Voice v;
    v.channel = channel;
    v.streamed = streamed;
    v.volume = s.volume;
    v.loop = s.loop;
    // Length in seconds as heard, to match the played time: a 10-second clip at pitch 2 lasts 5.
    // The lower limit avoids dividing by zero.
    v.length = clip->length() / std::max(0.05f, s.pitch);
    voices_[id] = v;
    // A voice started during a master pause or suspension must be held as well.
    applyPause(id, v);
    return id;
}

// Ownership is given up along with the record, so nothing still refers to the freed number. An
// unknown or already ended id is ignored.
void SdlAudioBackend::stop(engine::VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (const Voice& v = it->second; owns(id, v)) {
        v.streamed ? audio_.stopStream(v.channel) : audio_.stop(v.channel);
        (v.streamed ? streamOwner_ : channelOwner_)[v.channel] = 0;
    }
    voices_.erase(it);
}

void SdlAudioBackend::setPaused(engine::VoiceId id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.paused = paused;
    applyPause(id, it->second);
}

void SdlAudioBackend::setVolume(engine::VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    applyVolume(id, it->second);
}

void SdlAudioBackend::setPitch(engine::VoiceId, float) {
    // A playing chunk keeps its pitch; the next play() uses the new one.
}

void SdlAudioBackend::setLoop(engine::VoiceId id, bool loop) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.loop = loop;
    if (it->second.streamed && owns(id, it->second)) audio_.setStreamLoop(it->second.channel, loop);
}

// An id that update() has dropped, or that was never given out, counts as finished.
bool SdlAudioBackend::isFinished(engine::VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return true;
    return !owns(id, it->second) || !playing(it->second);
}

// Moves only when update() runs. With a length of 3 and 7 seconds played, a looping voice is at 1
// and any other stays at 3.
float SdlAudioBackend::position(engine::VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.length <= 0) return 0;
    const Voice& v = it->second;
    return v.loop ? std::fmod(v.played, v.length) : std::min(v.played, v.length);
}

void SdlAudioBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [id, v] : voices_) applyVolume(id, v);
}

void SdlAudioBackend::setMasterPaused(bool paused) {
    masterPaused_ = paused;
    for (auto& [id, v] : voices_) applyPause(id, v);
}

// Voices are paused before the device stops, and released before it starts again. Since each voice
// keeps its own flag, those paused beforehand stay paused.
void SdlAudioBackend::setSuspended(bool suspended) {
    suspended_ = suspended;
    for (auto& [id, v] : voices_) applyPause(id, v);
    audio_.suspendDevice(suspended);
}

int SdlAudioBackend::channelOf(engine::VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && !it->second.streamed && owns(id, it->second) ? it->second.channel : -1;
}

int SdlAudioBackend::streamOf(engine::VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.streamed && owns(id, it->second) ? it->second.channel : -1;
}

// Paused time is not counted. The owner entry of a dropped voice may stay behind: ids are not
// reused, and the next play() on that number overwrites it.
void SdlAudioBackend::update(float dt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!owns(it->first, v) || !playing(v)) {
            it = voices_.erase(it);
            continue;
        }
        if (!v.paused && !masterPaused_ && !suspended_) v.played += dt;
        ++it;
    }
}

void installSdlAudio(SdlAudio& audio) {
    auto backend = std::make_shared<SdlAudioBackend>(audio);
    g_installed = backend;
    engine::Audio::setBackend(backend);
}

// Does nothing once the backend is gone, so whatever the engine uses by then is left in place.
void uninstallSdlAudio() {
    if (g_installed.expired()) return;
    engine::Audio::setBackend(nullptr);
    g_installed.reset();
}

// The pointer carries no ownership, so it must not be kept past uninstallSdlAudio().
SdlAudioBackend* sdlAudioBackend() { return g_installed.lock().get(); }

}  // namespace platform
