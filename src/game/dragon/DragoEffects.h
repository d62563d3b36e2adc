#pragma once
// Plays the dragon's visual effects by name when its animations ask for them.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/dragon/Effects.h"

namespace dragon {

class DragoEffects : public engine::Behaviour {
public:
    std::vector<Effects> effect;

    /// The effect of that name, or the first one when no name matches.
    void PlayEffect(std::string_view name);

private:
    engine::Routine DestroyEffect(engine::Handle<engine::GameObject> made, float lifeTime);
};

}  // namespace dragon
