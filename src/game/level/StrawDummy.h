#pragma once
// A straw training dummy of level 1: the breath sets it alight. It bursts into flames with the
// fire sound, chars black, slumps and is gone a moment later, so the tutorial's "breathe fire at
// the dummies" has a result a player sees and hears. It has no health and gives no coins.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace engine {
struct AudioClip;
}

namespace dragon {

class StrawDummy : public engine::Behaviour {
public:
    /// The flames and smoke made at the dummy when it catches fire.
    engine::TemplateRef burnEffect;
    /// Played once through the level's sound source (so the sound switch applies).
    std::shared_ptr<const engine::AudioClip> burnSound;
    /// The colour the straw chars to, and the seconds from catching fire to gone.
    engine::Color charred{0.12f, 0.09f, 0.07f, 1};
    float burnSeconds = 1.2f;

    /// Caught by the breath (the name FireBreath calls on what it burns).
    void TakeDamage();
    bool burning() const { return burning_; }

private:
    bool burning_ = false;
};

}  // namespace dragon
