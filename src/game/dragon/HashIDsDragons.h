/*
 * Gives the dragon code one shared set of integer animator ids. Each is a constexpr member, so the
 * hashing is done at compile time and callers pass an int instead of a string.
 */
#pragma once
// The dragon animators' parameter ids, hashed once for every dragon.
#include "engine/anim/Animator.h"

namespace dragon {

// The quoted text decides the id, not the member's name: changing a string makes the code address
// a different animator parameter, with no compile error.
struct HashIDsDragons {
    static constexpr int Vertical = engine::Animator::stringToHash("Vertical");
    static constexpr int Horizontal = engine::Animator::stringToHash("Horizontal");
    static constexpr int UpDown = engine::Animator::stringToHash("UpDown");
    // FlyBehavior divides the flight step by this parameter and does not move the dragon while it
    // is 0.
    static constexpr int FlySpeed = engine::Animator::stringToHash("FlySpeed");
    static constexpr int Shift = engine::Animator::stringToHash("Shift");
    static constexpr int Stand = engine::Animator::stringToHash("Stand");
    static constexpr int Jump = engine::Animator::stringToHash("Jump");
    static constexpr int Attack1 = engine::Animator::stringToHash("Attack1");
    static constexpr int Attack2 = engine::Animator::stringToHash("Attack2");
    static constexpr int Damaged = engine::Animator::stringToHash("Damaged");
    static constexpr int Fly = engine::Animator::stringToHash("Fly");
    static constexpr int Fall = engine::Animator::stringToHash("Fall");
    static constexpr int Dodge = engine::Animator::stringToHash("Dodge");
    static constexpr int Stunned = engine::Animator::stringToHash("Stunned");
    static constexpr int Swim = engine::Animator::stringToHash("Swim");
    static constexpr int Underwater = engine::Animator::stringToHash("Underwater");
    static constexpr int Action = engine::Animator::stringToHash("Action");
    static constexpr int ActionID = engine::Animator::stringToHash("ActionID");
    // Written on state entry: 0 by FlyBehavior and 1 by JumpBehavior.
    static constexpr int DragoFloat = engine::Animator::stringToHash("DragoFloat");
    // Shared by several state hooks: JumpBehavior writes 1 or 0 for level or not level, while
    // RandomBehavior writes a variant number starting at 1. Its meaning therefore depends on which
    // state wrote it last.
    static constexpr int DragoInt = engine::Animator::stringToHash("DragoInt");
    static constexpr int Grounded = engine::Animator::stringToHash("Grounded");
    static constexpr int Death = engine::Animator::stringToHash("Death");
    static constexpr int Type = engine::Animator::stringToHash("Type");
    // Set by the movement input itself.
    static constexpr int JumpEnter = engine::Animator::stringToHash("JumpEnter");
    static constexpr int JumpTwiceEnter = engine::Animator::stringToHash("JumpTwiceEnter");
    static constexpr int DeathExit = engine::Animator::stringToHash("DeathExit");
};

}  // namespace dragon
