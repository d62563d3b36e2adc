#pragma once
// A trigger volume that calls what the level designer wired when the player's dragon walks in
// and when it walks out: the level-7 camera moves, for one.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

namespace dragon {

class ZoneTrigger : public engine::Behaviour {
public:
    engine::VoidEvent onPlayerEnter;
    engine::VoidEvent onPlayerExit;
    /// Calls onPlayerEnter only the first time (a one-shot cue).
    bool once = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool entered_ = false;
};

}  // namespace dragon
