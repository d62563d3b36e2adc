#pragma once
// The back key (Escape, the phone's back) while the local advert overlay shows: the overlay takes
// it, so it never reaches the panels behind the advert. What it does is the service's choice.
#include <functional>

#include "engine/core/Behaviour.h"

namespace platform {

class AdvertBackKey final : public engine::Behaviour {
public:
    /// Set by the service that built the overlay.
    std::function<void()> pressed;

    void OnBack();
};

}  // namespace platform
