#pragma once
// A pressure plate. The first character to land on it lights it up and switches on every tile
// wired to it, in order; it stays pressed until it is disabled. The model's "Button" part is the
// tile's ground, its GroundCollider tagged "ButtonTile".
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/tiles/core/ISwitchable.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class ButtonTile : public LevelTiles, public ISwitchable {
public:
    std::shared_ptr<const engine::Material> onMaterial;
    std::shared_ptr<const engine::Material> offMaterial;
    /// Tiles switched on by this button, each with an ISwitchable.
    std::vector<engine::Handle<engine::GameObject>> switchConnectedTiles;
    engine::Handle<engine::GameObject> button;
    bool switchedOn = false;

    void Start() override;
    void Initialize() override;
    void OnDisable() override;
    void OnDestroy() override;

    void AssignParts();
    void SwitchOn() override;

private:
    void showMaterial(const std::shared_ptr<const engine::Material>& material);
    void reset();
};

}  // namespace Brix
