/*
 * Holds the process's current audio backend and implements the silent one that only keeps records.
 * A voice stays in voices_ from play until stop or update removes it, so being in that list is
 * what it means to be unfinished, while played_ is a separate log that outlives the voices.
 * Positions move only through update. Audio::setBackend copies the listener's volume and pause
 * into the backend it installs.
 */
#include "engine/audio/AudioBackend.h"

#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

// ---------------------------------------------------------------- RecordingAudioBackend

VoiceId RecordingAudioBackend::play(const std::shared_ptr<const AudioClip>& clip,
                                    const VoiceSettings& settings) {
    if (!clip) return 0;
    // Ids count up from 1 and are not reused, so an id kept after its voice ended cannot reach a
    // newer voice, and 0 stays free to mean no voice.
    const VoiceId id = nextVoice_++;
    // A flat list: voices come and go all the time and must not take a map node each.
    voices_.push_back(Voice{id, clip, settings, 0, false});
    // A long headless run must not grow without bound: the oldest half of the record goes.
    if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
    played_.push_back({id, clip->path, settings.volume, settings.pitch, settings.loop, settings.oneShot});
    return id;
}

// The pointer goes into voices_, so it holds only until play, stop or update changes that vector.
RecordingAudioBackend::Voice* RecordingAudioBackend::find(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::find(VoiceId voice) const {
    return const_cast<RecordingAudioBackend*>(this)->find(voice);
}

void RecordingAudioBackend::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void RecordingAudioBackend::setPaused(VoiceId voice, bool paused) {
    if (Voice* v = find(voice)) v->paused = paused;
}
void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) v->settings.volume = volume;
}
void RecordingAudioBackend::setPitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice)) v->settings.pitch = pitch;
}
void RecordingAudioBackend::setLoop(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) v->settings.loop = loop;
}

bool RecordingAudioBackend::isFinished(VoiceId voice) const { return !find(voice); }

float RecordingAudioBackend::position(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->position : 0;
}

bool RecordingAudioBackend::isPaused(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && v->paused;
}

float RecordingAudioBackend::audibleVolume(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->settings.volume * masterVolume_ : 0;
}

int RecordingAudioBackend::playCount(std::string_view clip) const {
    int n = 0;
    for (const auto& p : played_) n += p.clip == clip ? 1 : 0;
    return n;
}

void RecordingAudioBackend::update(float dt) {
    // Written as a negated test so that a NaN dt is turned away too.
    if (masterPaused_ || !(dt > 0)) return;
    // Voices advance by the size of the pitch, so a negative one also runs forward. For a looping
    // 2 s clip at 1.9, dt 0.25 and pitch 1 give 2.15, which wraps to 0.15.
    std::erase_if(voices_, [dt](Voice& v) {
        const float length = v.clip->length();
        if (!v.paused) v.position += dt * std::fabs(v.settings.pitch);
        if (v.position < length) return false;
        // An empty looping clip ends here too, since fmod by a length of 0 would give NaN.
        if (!v.settings.loop || length <= 0) return true;
        v.position = std::fmod(v.position, length);
        return false;
    });
}

// ---------------------------------------------------------------- Audio

namespace {
std::shared_ptr<AudioBackend>& current() {
    static std::shared_ptr<AudioBackend> b = std::make_shared<RecordingAudioBackend>();
    return b;
}
}  // namespace

AudioBackend& Audio::backend() { return *current(); }

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) {
    current() = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
    current()->setMasterVolume(AudioListener::volume());
    current()->setMasterPaused(AudioListener::isPaused());
}

RecordingAudioBackend* Audio::recording() { return dynamic_cast<RecordingAudioBackend*>(current().get()); }

// The two listener setters also reach the outgoing backend; setBackend then copies the reset
// values to the fresh one.
void Audio::reset() {
    AudioListener::setVolume(1);
    AudioListener::setPause(false);
    setBackend(nullptr);
}

}  // namespace engine
