/*
 * Plays a source's sounds as voices of the current backend: one main voice, held by id, and a list
 * of one-shots. Settings are stored in the source first and then pushed to voices already started,
 * so a change works both before and during play. Disabling and destroying go through stop(), which
 * forgets the ids as well as ending the voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using ClipRef = std::shared_ptr<const AudioClip>;

// Most values go through their setters, so that one set by name is clamped and reaches a playing
// voice just as a call from code would. playOnAwake is a plain field because only OnEnable reads
// it.
ENGINE_REGISTER(AudioSource, "AudioSource") {
    t.property<ClipRef>(
        "clip", [](const AudioSource& s) { return s.clip(); },
        [](AudioSource& s, ClipRef c) { s.setClip(std::move(c)); });
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.property<bool>(
        "loop", [](const AudioSource& s) { return s.loop(); }, [](AudioSource& s, bool v) { s.setLoop(v); });
    t.property<float>(
        "volume", [](const AudioSource& s) { return s.volume(); },
        [](AudioSource& s, float v) { s.setVolume(v); });
    t.property<float>(
        "pitch", [](const AudioSource& s) { return s.pitch(); },
        [](AudioSource& s, float v) { s.setPitch(v); });
    t.property<bool>(
        "mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, bool v) { s.setMute(v); });
    t.op("Play", &AudioSource::play);
    t.op("Pause", &AudioSource::pause);
    t.op("UnPause", &AudioSource::unPause);
    t.op("Stop", &AudioSource::stop);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_) Audio::backend().setLoop(voice_, loop);
}

void AudioSource::setVolume(float volume) {
    // NaN is caught first because clamp would let it through: its comparisons are all false.
    volume_ = std::isnan(volume) ? 0 : std::clamp(volume, 0.0f, 1.0f);
    AudioBackend& b = Audio::backend();
    if (voice_) b.setVolume(voice_, voiceVolume());
    // Each one-shot keeps its own scale, so volume 0.5 with scale 0.6 gives 0.3.
    for (const OneShot& o : oneShots_) b.setVolume(o.voice, voiceVolume(o.scale));
}

// Reaches the main voice only; one-shots keep the pitch they started with.
void AudioSource::setPitch(float pitch) {
    pitch_ = pitch;
    if (voice_) Audio::backend().setPitch(voice_, pitch);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    // Pushes the volume again: voiceVolume() gives 0 while muted, and volume_ is left alone so
    // that unmuting restores it.
    setVolume(volume_);
}

void AudioSource::play() {
    AudioBackend& b = Audio::backend();
    // Comes before the checks, so play() without a clip or on an inactive source still ends the
    // old main voice. One-shots go on.
    if (voice_) b.stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip_ || !isActiveAndEnabled()) return;
    voice_ = b.play(clip_, VoiceSettings{voiceVolume(), pitch_, loop_, false});
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    AudioBackend& b = Audio::backend();
    // Swept once the list has doubled since the last sweep: a burst of one-shots in one frame (none
    // finished yet) costs time in proportion to its length, not to its square.
    if (oneShots_.size() >= sweepAt_) {
        std::erase_if(oneShots_, [&b](const OneShot& o) { return b.isFinished(o.voice); });
        // With 8 still sounding the next sweep is at 16; with 3 it stays at 8.
        sweepAt_ = std::max<size_t>(8, oneShots_.size() * 2);
    }
    // Negative and NaN scales become 0; scales above 1 pass through.
    const float scale = std::max(0.0f, volumeScale);
    if (const VoiceId v = b.play(clip, VoiceSettings{voiceVolume(scale), pitch_, false, true}))
        oneShots_.push_back({v, scale});
}

void AudioSource::pause() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.setPaused(voice_, true);
    for (const OneShot& o : oneShots_) b.setPaused(o.voice, true);
    paused_ = true;
}

void AudioSource::unPause() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.setPaused(voice_, false);
    for (const OneShot& o : oneShots_) b.setPaused(o.voice, false);
    paused_ = false;
}

void AudioSource::stop() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.stop(voice_);
    for (const OneShot& o : oneShots_) b.stop(o.voice);
    oneShots_.clear();
    voice_ = 0;
    paused_ = false;
}

// voice_ keeps its id when a clip runs out, so the backend has to be asked whether it is over.
bool AudioSource::isPlaying() const { return voice_ && !paused_ && !Audio::backend().isFinished(voice_); }

float AudioSource::time() const { return voice_ ? Audio::backend().position(voice_) : 0; }

void AudioSource::OnEnable() {
    engine().system<AudioSystem>();
    if (playOnAwake && clip_) play();
}

void AudioSource::OnDisable() { stop(); }

// After OnDisable this finds no voices left and changes nothing.
void AudioSource::OnDestroy() { stop(); }

void AudioSystem::beginFrame() { Audio::backend().update(engine_.time().unscaledDeltaTime); }

}  // namespace engine
