#include "game/tiles/objects/FloatingText.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace Brix {

void FloatingText::Start() {
    float life = kLifetimeWithoutClip;
    if (engine::Animator* a = animator.get()) {
        const auto clips = a->getCurrentAnimatorClipInfo(0);
        if (!clips.empty() && clips.front().length > 0) life = clips.front().length;
    }
    engine().destroy(&gameObject(), life);
}

ENGINE_REGISTER(FloatingText, "FloatingText") { t.field("animator", &FloatingText::animator); }

}  // namespace Brix
