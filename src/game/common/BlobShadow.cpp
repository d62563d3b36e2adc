/*
 * Start notes each child renderer's opacity, and place() then does the work for both Start and
 * LateUpdate: it casts down, stores the height, and moves, shrinks and fades the discs. The noted
 * opacities are the base of every fade, so they are gathered before the first placement.
 */
#include "game/common/BlobShadow.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void BlobShadow::Start() {
    for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true))
        discs_.push_back({r, r->renderMaterial().color.a});
    place();
}

void BlobShadow::LateUpdate() {
    const engine::Transform* parent = transform().parent();
    if (parent && placed_ && parent->version() == placedAt_) return;
    place();
}

void BlobShadow::place() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    placed_ = true;
    // Noted before the cast, so a miss counts as placed too and a parent hanging still over a pit
    // is not cast again.
    placedAt_ = parent->version();
    const float scaleY = std::abs(parent->lossyScale().y);
    const float foot = footHeight * scaleY;
    const engine::Vector3 origin = parent->position() + engine::Vector3(0, castFrom, 0);
    engine::RaycastHit hit;
    const bool found =
        engine::Physics::raycast(origin, engine::Vector3(0, -1, 0), hit, maxHeight + castFrom + foot,
                                 groundMask.value, engine::QueryTriggers::Ignore);
    // The ray starts castFrom above the origin and the feet are foot below it, so both come off
    // the distance. With the defaults, a hit at 3.3 gives height 3 and k 0.5: width 0.725 of size,
    // half the opacity.
    height_ = found ? std::max(0.0f, hit.distance - castFrom - foot) : maxHeight;
    const float k = std::clamp(height_ / std::max(0.01f, maxHeight), 0.0f, 1.0f);
    for (const Disc& d : discs_)
        if (engine::MeshRenderer* r = d.renderer.get()) r->setEnabled(found && k < 1);
    if (!found) return;
    transform().setPositionAndRotation(hit.point + engine::Vector3(0, lift, 0),
                                       engine::Quaternion(1, 0, 0, 0));
    // The unit cylinder is 2 high: the disc is a hair thick whatever the parent's scale.
    const float width = size * (1 - 0.55f * k);
    transform().setLocalScale({width, scaleY > 1e-4f ? 0.005f / scaleY : 1.0f, width});
    for (const Disc& d : discs_) {
        engine::MeshRenderer* r = d.renderer.get();
        if (!r) continue;
        engine::Color c = r->renderMaterial().color;
        // Scaled from the noted opacity, not the current alpha, or the fade would compound with
        // each placement.
        c.a = d.opacity * (1 - k);
        if (r->renderMaterial().color.a != c.a) r->material().color = c;
    }
}

ENGINE_REGISTER(BlobShadow, "BlobShadow") {
    using B = BlobShadow;
    t.field("size", &B::size);
    t.field("maxHeight", &B::maxHeight);
    t.field("castFrom", &B::castFrom);
    t.field("footHeight", &B::footHeight);
    t.field("lift", &B::lift);
    t.field("groundMask", &B::groundMask);
}

}  // namespace game
