/*
 * Finds the plate's visible part when the tile starts or is initialised, then turns one SwitchOn
 * call into a material change and a call to each wired target that can be switched. The switchedOn
 * flag makes repeat calls do nothing until disabling or destroying the tile resets it.
 */
#include "game/tiles/objects/ButtonTile.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void ButtonTile::Start() {
    LevelTiles::Start();
    AssignParts();
}

void ButtonTile::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
}

void ButtonTile::AssignParts() { button = modelPart(*this, "Button"); }

void ButtonTile::showMaterial(const std::shared_ptr<const engine::Material>& material) {
    if (engine::GameObject* b = button.get())
        if (auto* mesh = b->getComponent<engine::MeshRenderer>(); mesh && material)
            mesh->setSharedMaterial(material);
}

void ButtonTile::SwitchOn() {
    if (switchedOn) return;
    // The flag is still false here, so a plate without its part tries again, and warns again, on
    // the next call.
    if (!button) {
        engine::Log::warning("Button tile '{}' has no \"Button\" part in its model", gameObject().path());
        return;
    }
    showMaterial(onMaterial);
    // Set before the targets are called: a button can itself be a target, and two buttons wired to
    // each other would otherwise call back and forth without end.
    switchedOn = true;
    for (const auto& entry : switchConnectedTiles) {
        engine::GameObject* target = entry.get();
        ISwitchable* switchable = nullptr;
        if (target)
            for (const auto& c : target->components())
                if ((switchable = dynamic_cast<ISwitchable*>(c.get()))) break;
        if (!switchable) {
            engine::Log::warning("Button tile '{}' skips {}: it has nothing to switch on",
                                 gameObject().path(),
                                 target ? std::string(1, '\'').append(target->path()).append(1, '\'')
                                        : std::string("a missing tile"));
            continue;
        }
        switchable->SwitchOn();
    }
}

// Puts back only this plate; the targets it switched on are left as they are.
void ButtonTile::reset() {
    if (!button) return;
    showMaterial(offMaterial);
    switchedOn = false;
}

void ButtonTile::OnDisable() { reset(); }

void ButtonTile::OnDestroy() { reset(); }

ENGINE_REGISTER(ButtonTile, "ButtonTile") {
    t.base<LevelTiles>();
    t.field("onMaterial", &ButtonTile::onMaterial);
    t.field("offMaterial", &ButtonTile::offMaterial);
    t.field("switchConnectedTiles", &ButtonTile::switchConnectedTiles);
    t.field("button", &ButtonTile::button);
    t.field("switchedOn", &ButtonTile::switchedOn);
    t.op("AssignParts", &ButtonTile::AssignParts);
    t.op("SwitchOn", &ButtonTile::SwitchOn);
}

}  // namespace Brix
