#include "engine/audio/AudioBackend.h"

#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

// ---------------------------------------------------------------- RecordingAudioBackend

VoiceId RecordingAudioBackend::play(const std::shared_ptr<const AudioClip>& clip,
                                    const VoiceSettings& settings) {
    if (!clip) return 0;
    const VoiceId id = nextVoice_++;
    voices_[id] = Voice{clip, settings, 0, false};
    // A long headless run must not grow without bound: the oldest half of the record goes.
    if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
    played_.push_back({id, clip->path, settings.volume, settings.pitch, settings.loop, settings.oneShot});
    return id;
}

void RecordingAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

void RecordingAudioBackend::setPaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}
void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.volume = volume;
}
void RecordingAudioBackend::setPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.pitch = pitch;
}
void RecordingAudioBackend::setLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.loop = loop;
}

bool RecordingAudioBackend::isFinished(VoiceId voice) const { return !voices_.count(voice); }

float RecordingAudioBackend::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.position;
}

bool RecordingAudioBackend::isPaused(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

float RecordingAudioBackend::audibleVolume(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.settings.volume * masterVolume_;
}

int RecordingAudioBackend::playCount(std::string_view clip) const {
    int n = 0;
    for (const auto& p : played_) n += p.clip == clip ? 1 : 0;
    return n;
}

void RecordingAudioBackend::update(float dt) {
    if (masterPaused_ || !(dt > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const float length = v.clip->length();
        if (!v.paused) v.position += dt * std::fabs(v.settings.pitch);
        if (v.position >= length) {
            if (!v.settings.loop || length <= 0) {
                it = voices_.erase(it);
                continue;
            }
            v.position = std::fmod(v.position, length);
        }
        ++it;
    }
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

void Audio::reset() {
    AudioListener::setVolume(1);
    AudioListener::setPause(false);
    setBackend(nullptr);
}

}  // namespace engine
