#pragma once
// The ear of the game. Its volume and pause are global: they scale and hold every sound, and
// outlive scene loads. The component marks the object that listens (the main camera).
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    static float volume();
    /// Clamped to [0, 1].
    static void setVolume(float volume);
    static bool isPaused();
    static void setPause(bool paused);
};

}  // namespace engine
