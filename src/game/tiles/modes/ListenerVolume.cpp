/*
 * Fades the listener between silence and one remembered volume, shared by all instances. The start
 * of a mode records and mutes it, the fades scale it frame by frame, and the slider's choice
 * replaces it.
 */
#include "game/tiles/modes/ListenerVolume.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace Brix {

void ListenerVolume::begin() {
    // A negative value means nothing is recorded yet; a later start keeps the first record instead
    // of reading a listener that may be silent.
    if (initialAudioListenerSound < 0) initialAudioListenerSound = engine::AudioListener::volume();
    engine::AudioListener::setVolume(0);
}

engine::Routine ListenerVolume::FadeSoundIn(float fadeTime) {
    float t = 0;
    while (t < 1) {
        engine::AudioListener::setVolume(initialAudioListenerSound * t);
        co_await engine::NextFrame{};
        // A zero or negative fadeTime ends the loop after one frame, without dividing by it.
        t = fadeTime > 0 ? t + engine::Time::deltaTime() / fadeTime : 1;
    }
    engine::AudioListener::setVolume(initialAudioListenerSound);
    // Set without notifying, so that showing the volume does not count as a choice by the player.
    if (engine::Slider* s = volumeSlider.get()) s->setValueWithoutNotify(engine::AudioListener::volume());
}

engine::Routine ListenerVolume::FadeSoundOut(float fadeTime) {
    initialAudioListenerSound = engine::AudioListener::volume();
    float t = 0;
    while (t < 1) {
        engine::AudioListener::setVolume(initialAudioListenerSound * (1 - t));
        co_await engine::NextFrame{};
        t = fadeTime > 0 ? t + engine::Time::deltaTime() / fadeTime : 1;
    }
    engine::AudioListener::setVolume(0);
}

void ListenerVolume::SetGameVolume(float currentVolume) {
    engine::AudioListener::setVolume(currentVolume);
    // A trip through the title comes back to the player's choice too.
    initialAudioListenerSound = currentVolume;
}

void ListenerVolume::restore() {
    if (initialAudioListenerSound >= 0) engine::AudioListener::setVolume(initialAudioListenerSound);
}

}  // namespace Brix
