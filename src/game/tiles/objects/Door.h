#pragma once
// A door that sinks into the floor when a button switches it on. The model's "Door" part carries
// a solid collider on the barrier layer, which blocks steps while the door stands. Disabled (or
// retired into the pool) the door comes back closed.
#include "game/tiles/core/ISwitchable.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class Door : public LevelTiles, public ISwitchable {
public:
    float doorUpY = 2;
    float doorDownY = 0;
    engine::Handle<engine::GameObject> door;
    bool doorOpened = false;

    void Initialize() override;
    void OnDisable() override;
    void OnDestroy() override;

    void AssignParts();
    /// Opens the door once; later calls do nothing.
    void SwitchOn() override;
    engine::Routine ChangeDoorState(engine::Vector3 end);

private:
    void closeAtOnce();
};

}  // namespace Brix
