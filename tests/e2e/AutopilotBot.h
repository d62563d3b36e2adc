#pragma once
// A rule-based player for the dragon levels: it dismisses the start card, runs right along the
// level and reads the ground and what stands ahead with casts, as a player reads the screen. It
// jumps gaps, steps, spikes and monsters, double-jumps when the first jump falls short, glides
// over what is still too wide (but never double-jumps into spikes hanging overhead), drops onto a fire
// pickup rather than glide over it, and breathes fire at a monster ahead while it has charges; a boss
// that a breath only wears down it jumps onto when it comes close. It drives the game through the
// pad's stick and buttons, the same way a player's pad does.
#include <cstdlib>
#include <string>

#include "engine/math/Vector.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace e2etest {

class AutopilotBot {
public:
    explicit AutopilotBot(engine::Engine& engine) : engine_(engine) {}

    /// Decides the input of the next frame; call once before each frame.
    void step();
    /// The goal flag was reached.
    bool won() const;
    /// The level ended without a win (a loss, or the dragon is gone).
    bool lost() const;
    /// Where the dragon is (for failure messages).
    engine::Vector3 dragonPosition() const;
    /// What the bot did last, for failure messages.
    const std::string& lastAction() const { return lastAction_; }

private:
    engine::GameObject* dragon() const;
    /// Solid, safe ground under the point within `depth` below it (deadly ground does not count).
    bool safeGroundBelow(const engine::Vector3& point, float depth) const;
    /// Something solid or harmful straight ahead of the dragon within `reach`.
    bool blockedAhead(const engine::Vector3& at, float reach) const;
    /// A live monster ahead within `reach`, roughly level with the dragon.
    engine::GameObject* monsterAhead(const engine::Vector3& at, float reach) const;
    bool weaponAhead(const engine::Vector3& at, float reach) const;
    /// A fire pickup standing on safe ground ahead within `reach` and below the dragon.
    bool fireBelowAhead(const engine::Vector3& at, float reach) const;
    /// A barrier (an arena's gate) straight ahead within `reach`.
    bool gateAhead(const engine::Vector3& at, float reach) const;
    /// A live monster behind the dragon within `reach`, roughly level with it.
    engine::GameObject* monsterBehind(const engine::Vector3& at, float reach) const;
    /// One frame of the fight with a boss behind the dragon.
    void fightBehind(const engine::Vector3& at, engine::GameObject& boss, bool grounded);
    /// Spikes hanging over the way within `reach` ahead, lower than the top of a jump that rises
    /// `rise` from here: no second jump into them.
    bool weaponOverhead(const engine::Vector3& at, float reach, float rise) const;
    void press(int button);
    void hold(int button, bool on);

    engine::Engine& engine_;
    int frame_ = 0;
    int jumpsThisFlight_ = 0;
    int framesSinceJump_ = 100;
    bool gliding_ = false;
    bool started_ = false;
    float bestX_ = -1e9f;
    int stuckFrames_ = 0;
    int backOff_ = 0;
    int fireWait_ = 0;
    int released_[4] = {0, 0, 0, 0};  // frames until a pressed button is let go
    std::string lastAction_ = "none";
    // AUTOPILOT_TRACE=1 prints where the bot is twice a second, for tuning a level.
    bool trace_ = std::getenv("AUTOPILOT_TRACE") != nullptr;
};

}  // namespace e2etest
