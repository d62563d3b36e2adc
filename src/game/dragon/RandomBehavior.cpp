#include "game/dragon/RandomBehavior.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {

void RandomBehavior::OnStateMachineEnter(engine::Animator& animator, int) {
    // A range without any variant above 1 still picks the first one.
    animator.setInteger(HashIDsDragons::DragoInt, engine::Random::range(1, std::max(Range, 2)));
}

ENGINE_REGISTER_STATE_HOOK(RandomBehavior, "RandomBehavior") { t.field("Range", &RandomBehavior::Range); }

}  // namespace dragon
