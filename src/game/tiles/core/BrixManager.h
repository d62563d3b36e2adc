#pragma once
// The tile game's event hub: tiles and the player report level end, smashed pots, collected coins,
// lost lives and death here; each report writes its log line and is passed on to the listeners the
// scene wired (the running mode's handlers).
//
// One hub per game. A hub that arrives with a later scene while another survives hands its wiring
// over to the survivor before it destroys itself, so a scene that reloads itself (a restart) keeps
// receiving its events instead of sending them to the mode that was unloaded.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector.h"

namespace Brix {

using MyIntEvent = engine::IntEvent;
using MyVector3Event = engine::VectorEvent;

class BrixManager : public engine::Behaviour, public engine::SingleInstance<BrixManager> {
public:
    bool isPersistant = true;
    engine::VoidEvent nextLevelEvents;
    MyVector3Event potSmashEvents;
    MyVector3Event coinPickupEvents;
    MyIntEvent lifeLostEvents;
    engine::VoidEvent playerDeadEvents;

    void Awake() override;
    void OnDestroy() override;

    void EndLevel();
    void SmashPot(engine::Vector3 potLocation);
    void PickupCoin(engine::Vector3 coinLocation);
    void PlayerLifeLost(int currentLives);
    void PlayerDead();
};

}  // namespace Brix
