/*
 * Swaps mesh colours for a set time and puts the saved ones back. Flash saves and paints, Update
 * counts down in scaled game time, and restore ends the flash, also when the component is disabled
 * midway.
 */
#include "game/common/HitFlash.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/BlobShadow.h"
#include "game/common/ReduceMotion.h"

namespace game {

void HitFlash::Flash() {
    if (ReduceMotion::enabled()) return;
    // Only a flash that starts fresh saves colours. A second hit during one would save the flash
    // colour as the original, so it just restarts the timer: with 0.1 seconds, a hit at 0.06 ends
    // the flash at 0.16.
    if (left_ <= 0) {
        saved_.clear();
        gameObject().getComponentsInChildren(found_);
        for (engine::MeshRenderer* r : found_) {
            if (r->gameObject().getComponentInParent<BlobShadow>()) continue;
            saved_.push_back({r, r->renderMaterial().color});
            engine::Color c = flashColor;
            // Each mesh keeps its own alpha, so a see-through one stays so.
            c.a = r->renderMaterial().color.a;
            r->material().color = c;
        }
    }
    left_ = seconds;
}

void HitFlash::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0) restore();
}

void HitFlash::OnDisable() {
    if (left_ > 0) restore();
}

void HitFlash::restore() {
    left_ = 0;
    // A renderer destroyed during the flash gives a null handle and is skipped.
    for (const Saved& s : saved_)
        if (engine::MeshRenderer* r = s.renderer.get()) r->material().color = s.color;
    saved_.clear();
}

ENGINE_REGISTER(HitFlash, "HitFlash") {
    t.field("flashColor", &HitFlash::flashColor);
    t.field("seconds", &HitFlash::seconds);
    t.op("Flash", &HitFlash::Flash);
}

}  // namespace game
