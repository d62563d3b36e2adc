#include "game/monsters/DrawResetBOx.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DebugLines.h"

namespace dragon {

void DrawResetBOx::LateUpdate() {
    if (!engine::DebugLines::active()) return;
    engine::DebugLines& lines = *engine::DebugLines::current();
    const engine::Quaternion upright = engine::identityRotation();
    for (const auto& box : ResetPos) {
        if (!box) continue;
        // The collider's size at its centre offset by its object's position, as the editor drew it.
        const engine::Transform& t = box->transform();
        lines.wireBox(t.position() + box->center(), box->size(), upright, engine::Color{1, 0, 0, 1});
    }
}

ENGINE_REGISTER(DrawResetBOx, "DrawResetBOx") { t.field("ResetPos", &DrawResetBOx::ResetPos); }

}  // namespace dragon
