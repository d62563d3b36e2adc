#pragma once
// The sound of the floors mode: the listener fades in once the first floor is shown and out at a
// restart, the settings slider sets the player's volume, and a mode left for another scene leaves
// the listener at that volume. The mode owns it and registers its slider under the name its scene
// data uses.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Slider;
}

namespace Brix {

class ListenerVolume {
public:
    /// Shows the volume once a fade-in is done.
    engine::Handle<engine::Slider> volumeSlider;
    /// The listener volume to restore after a fade; outlives the scene's reloads.
    static inline float initialAudioListenerSound = -1;

    /// Takes the listener's volume as the one to come back to (once, the first time the mode
    /// starts) and silences it until the fade-in.
    void begin();
    engine::Routine FadeSoundIn(float fadeTime);
    engine::Routine FadeSoundOut(float fadeTime);
    /// The player's choice: the volume now and the one every later fade-in comes back to.
    void SetGameVolume(float currentVolume);
    /// Puts the listener back at the volume to come back to.
    void restore();
};

}  // namespace Brix
