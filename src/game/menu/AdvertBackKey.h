#pragma once
// The back key (Escape, the phone's back) while the local advert overlay shows: the overlay takes
// it, so it never reaches the panels behind the advert. What it does is the advert service's choice.
#include <functional>

#include "engine/core/Behaviour.h"

namespace dragon {

class AdvertBackKey final : public engine::Behaviour {
public:
    /// Set by the overlay that holds it.
    std::function<void()> pressed;

    void OnBack();
};

}  // namespace dragon
