#pragma once
// Moves one character of the tile game, player or enemy, a grid cell at a time. The subclass
// decides the next step's direction and calls AttemptMove; the motor turns the character, tests
// for a barrier, claims the target cell, plays the step's animation and sound, carries the
// character over (with a jump arc for the jump styles) and, on arrival, reads the ground it landed
// on: it rides platforms, turns back on turn tiles, is driven by sliding tiles, presses buttons or
// falls to its death. It also counts lives, flashes while invincible and removes the dead.
//
// Step positions are in the space of the pattern holding the tiles (the parent of the tile the
// character stands on); one cell is PatternSettings::tiledSize, and a character stands
// PatternSettings::playerYOffset above its tile.
//
// A dead character decides nothing more: once CharacterDead has run, Update, AttemptMove,
// CheckGround and damage return at once, and it dies only once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/Layers.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider;
class MeshRenderer;
struct AudioClip;
struct Material;
}  // namespace engine

namespace Brix {

class GroundCollider;

enum class MovementStyle { DISCRETE_JUMP = 0, DISCRETE_WALK = 1, CONTINUOS_JUMP = 2, CONTINUOS_WALK = 3 };
ENGINE_ENUM_NAMES(MovementStyle, "DISCRETE_JUMP", "DISCRETE_WALK", "CONTINUOS_JUMP", "CONTINUOS_WALK")

class BrixCharacterController : public engine::Behaviour {
public:
    /// Set by the mode at its start: the player's input and the enemies' choice negate their
    /// vertical (horizontal) step while set. Floors mode turns its patterns by 180° and sets both.
    static inline bool flipVerticalInput = false;
    static inline bool flipHorizontalInput = false;

    MovementStyle movementStyle = MovementStyle::DISCRETE_JUMP;
    engine::LayerMask barrierLayerMask;
    engine::Vector3 barrierOffset{0};
    engine::LayerMask groundLayerMask;
    engine::Vector3 groundOffset{0};
    engine::Handle<engine::Animator> myAnimator;
    bool idle = true;
    std::string idleAnimationName;
    std::string walkAnimationName;
    float moveTime = 0.4f;
    /// Child carrying the model; its local height draws the jump arc.
    engine::Handle<engine::GameObject> characterBase;
    float jumpHeight = 0;
    float fallSpeed = 10;
    engine::Handle<engine::BoxCollider> boxCollider;
    int horizontal = 0;
    int vertical = 0;
    int prevHorizontal = 0;
    int prevVertical = 0;
    /// The tile the current step starts from.
    engine::Handle<engine::GameObject> parent;
    bool onMovingPlatform = false;
    bool onSlidingGround = false;
    /// The controller lets its next decision pass (set on turn and sliding tiles).
    bool skipTurn = false;
    engine::Handle<GroundCollider> parentGroundCollider;
    float originalMoveTime = 0.4f;
    bool setFirstParent = true;
    bool jump = true;
    bool canSmash = false;
    engine::TemplateRef deathPE;
    bool activate = false;
    int lives = 1;
    bool invincible = false;
    float invincibleTime = 1.5f;
    float currentInvincibleTime = 0;
    bool flashWhiteOnDamage = false;
    float displayDamageTime = 0.125f;
    std::shared_ptr<const engine::Material> whiteMaterial;
    std::vector<engine::Handle<engine::MeshRenderer>> meshParts;
    std::vector<std::shared_ptr<const engine::Material>> normalMaterials;
    engine::Handle<engine::AudioSource> myAudioSource;
    std::shared_ptr<const engine::AudioClip> walkSound;
    std::shared_ptr<const engine::AudioClip> jumpSound;
    engine::Handle<GroundCollider> targetGroundCollider;

    /// The creation hook; subclasses run theirs first, then this one.
    void Start() override;
    /// The invincibility countdown.
    void FixedUpdate() override;
    /// Damage from "DungeonWeapon" contacts.
    void OnTriggerEnter(engine::Collider& other) override;

    virtual void LifeLost(int currentLives);
    virtual void CharacterDead();

    /// One step along (horizontal, vertical); the caller makes sure exactly one is non-zero and
    /// that the character is idle.
    void AttemptMove();
    /// Reads the ground under the character; at creation and at the end of every step.
    void CheckGround();
    /// Claims the ground at the world point `end`; false when another character holds it.
    bool OccupyMoveToTile(engine::Vector3 end);
    void Falling();
    void PlayIdleAnimation();

    engine::Routine SmoothMovement(engine::Vector3 start, engine::Vector3 end);
    engine::Routine SmashMovement(engine::Vector3 start, engine::Vector3 end);
    engine::Routine Fall(engine::Vector3 end);
    engine::Routine DisplayDamage();

    bool isDead() const { return dead_; }

protected:
    /// One grid cell, and the height a character stands above its tile (the grid settings).
    static float cellSize();
    static float standHeight();
    void setOwnColliderEnabled(bool on);
    void fireTrigger(const char* trigger);
    /// Whether the animator's current state on layer 0 carries that name.
    bool animatorInState(const std::string& stateName) const;

private:
    /// Lands the character: the ground under it, or a fall.
    void afterStep();
    void placeOnParentTile();
    void spawnDeathEffect();

    bool dead_ = false;
};

}  // namespace Brix
