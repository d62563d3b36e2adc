#pragma once
// Starts the analytics session when its scene loads, with the keys of both mobile platforms.
#include <string>

#include "engine/core/Behaviour.h"

namespace dragon {

class FlurrySet : public engine::Behaviour {
public:
    /// Empty keys take "services.analytics.iosKey" / "androidKey" of game.json.
    std::string _iosApiKey;
    std::string _androidApiKey;

    void Awake() override;
};

}  // namespace dragon
