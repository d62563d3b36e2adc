#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

// ---------------------------------------------------------------- RecordingAudioBackend

VoiceId RecordingAudioBackend::play(const std::shared_ptr<const AudioClip>& clip,
                                    const VoiceSettings& settings) {
    if (!clip) return 0;
    const VoiceId id = nextVoice_++;
    if (spareVoices_.empty()) {
        voices_.emplace(id, Voice{clip, settings, 0, false});
    } else {
        Voices::node_type node = std::move(spareVoices_.back());
        spareVoices_.pop_back();
        node.key() = id;
        node.mapped() = Voice{clip, settings, 0, false};
        voices_.insert(std::move(node));
    }
    // A long headless run must not grow without bound: the oldest half of the record goes (to the
    // back, where the next sounds write over it and its names' storage).
    if (recorded_ >= kRecordLimit) {
        std::rotate(played_.begin(), played_.begin() + kRecordLimit / 2, played_.begin() + recorded_);
        recorded_ -= kRecordLimit / 2;
    }
    if (recorded_ == played_.size()) played_.emplace_back();
    PlayedSound& p = played_[recorded_++];
    p.voice = id;
    p.clip.assign(clip->path);
    p.volume = settings.volume;
    p.pitch = settings.pitch;
    p.loop = settings.loop;
    p.oneShot = settings.oneShot;
    return id;
}

void RecordingAudioBackend::retire(Voices::node_type voice) {
    if (!voice) return;
    voice.mapped().clip.reset();  // the clip is not held by a voice that no longer plays
    spareVoices_.push_back(std::move(voice));
}

void RecordingAudioBackend::stop(VoiceId voice) { retire(voices_.extract(voice)); }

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
    for (const auto& p : played()) n += p.clip == clip ? 1 : 0;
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
                retire(voices_.extract(it++));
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
