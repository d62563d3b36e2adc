#pragma once
// On the player dragon's breath particles: a monster they touch dies, found by its model's name;
// a straw dummy of the tutorial, found the same way, catches fire.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Behaviour.h"

namespace dragon {

class FireBreath : public engine::Behaviour {
public:
    /// Name part of a monster model (or of a dummy) and the component told to die (or to burn),
    /// in the order they are tried.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kMonsters = {{
        {"Toon Bat", "MonsterBatControl"},
        {"Toon Crystal Keeper", "MonsterKeeperControl"},
        {"Toon Dragon", "MonsterDragonControl"},
        {"Toon Wild Boar", "MonsterBoarControl"},
        {"Toon Ghost", "MonsterGhostControl"},
        {"Toon Rock Golem", "MonsterRockControl"},
        {"Straw Dummy", "StrawDummy"},
    }};

    void OnParticleCollision(engine::GameObject& other) override;
};

}  // namespace dragon
