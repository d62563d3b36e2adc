#pragma once
// One look of the menu's dragon: from which dragon level on it shows, the scales and wing
// membranes it wears and how long its horns have grown.
#include <memory>

#include "engine/core/FieldKinds.h"
#include "engine/render/Material.h"

namespace dragon {

struct MenuDragonLook {
    ENGINE_RECORD_TAG(MenuDragonLook);
    int fromLevel = 1;
    /// Null keeps the model's own.
    std::shared_ptr<const engine::Material> scales, wings;
    /// Horn length as a multiple of the model's.
    float horns = 1;
};

}  // namespace dragon
