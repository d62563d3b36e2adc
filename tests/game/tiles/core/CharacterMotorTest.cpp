/*
 * Walks characters over small tile floors and checks which cells they hold, how long a step lasts
 * and what kills them. The fixture builds the tiles and characters, and one frame then marks the
 * cell under each character as occupied. A test sets off a step and advances time in frames of
 * 1/16 s, so with the usual step time of 0.5 s a frame is 0.125 of a step. The occupied flag on
 * the ground is what characters share: a step claims its target before moving, and a claimed cell
 * refuses anyone else.
 */
#include <cmath>

#include "TilesFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/IDriveableTile.h"
#include "game/tiles/core/ISwitchable.h"
#include "game/tiles/core/TimedDestroy.h"
#include "game/tiles/objects/Pot.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing_support::kBarrierLayer;
using testing_support::kCell;
using testing_support::kGroundLayer;
using testing_support::kStand;
using testing_support::TilesTest;

/// A sliding tile that drives +x.
class DriveRight : public LevelTiles, public IDriveableTile {
public:
    int GetHorizontal() override { return 1; }
    int GetVertical() override { return 0; }
    // Despite its name this ends up as a step time in seconds: the sliding test finds the rider's
    // moveTime set to 0.25 while the tile drives it.
    float GetMoveSpeed() override { return 0.25f; }
};

// Counts its presses, so a test can tell one switch-on per landing from a repeated one.
class CountingButton : public LevelTiles, public ISwitchable {
public:
    void SwitchOn() override { ++presses; }
    int presses = 0;
};

class CharacterMotorTest : public TilesTest {
protected:
    /// Starts a step along (h, v) the way a controller does.
    static void step(BrixCharacterController& c, int h, int v) {
        // AttemptMove takes no arguments and reads the direction from these two fields, so both
        // must be set before the call.
        c.horizontal = h;
        c.vertical = v;
        c.AttemptMove();
    }
    // Builds a walkable tile with a pot on it. The root carries the ground, and a child model
    // holds the smashable body on the barrier layer. The body is 1.2 high and centred at 0.6, so
    // it reaches from 0 to 1.2 above the tile's origin. The bump test takes child 0 as the pot's
    // model, so PotModel must remain the first child.
    GameObject& potTile(int x, int z) {
        auto& t = engine().createObject("Pot", pattern);
        t.transform().setLocalPosition(cellPosition(x, z));
        t.setLayer(kGroundLayer);
        t.addComponent<engine::BoxCollider>().setSize({kCell, 0.2f, kCell});
        t.addComponent<GroundCollider>();
        auto& model = engine().createObject("PotModel", &t);
        auto& body = engine().createObject("Body", &model);
        body.setTag("Smashable");
        body.setLayer(kBarrierLayer);
        body.transform().setLocalPosition({0, 0.6f, 0});
        body.addComponent<engine::BoxCollider>().setSize({1.2f, 1.2f, 1.2f});
        t.addComponent<Pot>();
        return t;
    }
};

// During the first half of a step both cells are occupied, so nobody can enter the one being left
// or the one being entered. The call to step already counts as the first 0.125 of the way, which
// is why three more frames give 0.5 and seven give 1.
TEST_F(CharacterMotorTest, AStepClaimsTheTargetAtOnceAndFreesTheOldCellPastHalfWay) {
    startFloor();
    auto& from = tile(0, 0);
    auto& to = tile(1, 0);
    auto& hero = character(0, 0);
    frames(1);
    ASSERT_TRUE(groundOf(from).occupied);

    step(hero, 1, 0);
    EXPECT_FALSE(hero.idle);
    EXPECT_TRUE(groundOf(to).occupied);
    // A yaw of 90 degrees faces +x, and the turn is complete before any frame has run.
    EXPECT_NEAR(hero.transform().localEulerAngles().y, 90, 1e-3);
    frames(3);  // t = 0.5: not past half way yet
    EXPECT_TRUE(groundOf(from).occupied);
    frames(1);  // t = 0.625
    EXPECT_FALSE(groundOf(from).occupied);
    frames(3);  // t = 1
    EXPECT_TRUE(hero.idle);
    EXPECT_EQ(cellOf(hero), std::make_pair(1, 0));
    EXPECT_NEAR(hero.transform().position().y, kStand, 1e-4);
    EXPECT_EQ(hero.parentGroundCollider.get(), &groundOf(to));
    EXPECT_TRUE(groundOf(to).occupied);
}

// A refused step still turns the character but moves it nowhere. It also snaps the character back
// to the centre of its tile, which the test proves by displacing it first.
TEST_F(CharacterMotorTest, RefusedStepKeepsTheCellAndPutsTheCharacterBackOnItsTile) {
    startFloor();
    auto& home = tile(0, 0);
    auto& taken = tile(1, 0);
    auto& hero = character(0, 0);
    // No reference is kept: this character is here only to occupy the target cell.
    character(1, 0, "Other");
    frames(1);
    hero.transform().setPosition(hero.transform().position() + Vector3(0.3f, 0.2f, 0));  // drifted

    step(hero, 1, 0);
    EXPECT_TRUE(hero.idle);
    // The refused direction is cleared, so it does not stay behind as a pending move.
    EXPECT_EQ(hero.horizontal, 0);
    EXPECT_EQ(hero.vertical, 0);
    EXPECT_NEAR(hero.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(cellOf(hero), std::make_pair(0, 0));
    EXPECT_NEAR(hero.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(hero.transform().position().y, kStand, 1e-4);
    EXPECT_TRUE(groundOf(home).occupied);
    EXPECT_TRUE(groundOf(taken).occupied);
    // The character hangs under the ground object of its tile, not under the tile's root.
    EXPECT_EQ(hero.transform().parent(), &groundOf(home).transform());
}

// Both characters want the middle cell within the same frame. The first call claims it, so the
// second is refused although nobody stands there yet.
TEST_F(CharacterMotorTest, TwoCharactersNeverShareACell) {
    startFloor();
    tile(0, 0);
    auto& middle = tile(1, 0);
    tile(2, 0);
    auto& left = character(0, 0, "Left");
    auto& right = character(2, 0, "Right");
    frames(1);

    step(left, 1, 0);
    step(right, -1, 0);
    EXPECT_FALSE(left.idle);
    EXPECT_TRUE(right.idle);
    EXPECT_TRUE(groundOf(middle).occupied);
    framesUntilIdle(left);
    EXPECT_EQ(cellOf(left), std::make_pair(1, 0));
    EXPECT_EQ(cellOf(right), std::make_pair(2, 0));
    // The cell stays closed after the arrival too, now because it is held by a standing character
    // and not by a claim.
    step(right, -1, 0);
    EXPECT_TRUE(right.idle);
}

TEST_F(CharacterMotorTest, AStepIntoNoGroundIsMadeThenTheCharacterFallsFiftyUnitsAndDiesWhateverItsLives) {
    startFloor();
    auto& home = tile(0, 0);
    auto& hero = character<BrixPlayerController>(0, 0);
    // Three lives show that a fall ends the character outright and does not take lives one at a
    // time.
    hero.lives = 3;
    frames(1);
    engine::LogCapture log;
    // A handle turns empty when its object is destroyed, so the death can be checked without
    // touching a dangling reference.
    engine::Handle<GameObject> alive(&hero.gameObject());

    step(hero, 1, 0);
    EXPECT_FALSE(hero.idle);
    frames(7);  // the step is over; no ground: the fall starts
    EXPECT_FALSE(groundOf(home).occupied);
    EXPECT_NEAR(hero.transform().position().x, kCell, 1e-4);
    // 50 units at 10 per second: 80 frames of 1/16 s.
    frames(76);
    // After 76 frames the fall has covered about 47.5 units, hence the bound of 45 below standing
    // height. Eight more frames pass the 80 that the whole fall needs.
    ASSERT_TRUE(alive);
    EXPECT_LT(hero.transform().position().y, kStand - 45);
    frames(8);
    EXPECT_FALSE(alive);
    // A single info line also rules out any message about a lost life.
    EXPECT_EQ(log.count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(log.contains("Player Dead"));
}

// A bump goes at most half a cell towards the pot and back in 0.25 s, and never claims the pot's
// cell. The pot bursts between the second and third frame, while the character is still on its
// way.
TEST_F(CharacterMotorTest, ABumpBreaksThePotAfterAMomentAndReturnsToItsOwnCellInHalfAStep) {
    startFloor();
    tile(0, 0);
    auto& pot = potTile(1, 0);
    tile(2, 0);
    auto& hero = character(0, 0);
    hero.canSmash = true;
    hero.jumpHeight = 1;
    auto& other = character(2, 0, "Other");
    frames(1);
    engine::LogCapture log;
    // Taken before the bump, because the pot lets go of its model when it bursts. The model itself
    // lives on, inactive, so the handle stays valid.
    engine::Handle<GameObject> potModel(&pot.transform().child(0)->gameObject());
    ASSERT_TRUE(pot.getComponent<Pot>()->myModel);

    step(hero, 1, 0);
    EXPECT_FALSE(hero.idle);
    // The direction is already cleared when the bump begins, so the character does not walk on
    // into the cell once the pot is gone.
    EXPECT_EQ(hero.horizontal, 0);
    float furthest = hero.transform().position().x;
    step(other, -1, 0);  // the pot still stands: blocked
    EXPECT_TRUE(other.idle);
    EXPECT_EQ(cellOf(other), std::make_pair(2, 0));

    frames(2);  // 0.125 s
    furthest = std::max(furthest, hero.transform().position().x);
    EXPECT_TRUE(potModel->activeInHierarchy());
    frames(1);  // 0.1875 s: the pot has burst and its model is in the pool
    EXPECT_FALSE(potModel->activeInHierarchy());
    EXPECT_FALSE(pot.getComponent<Pot>()->myModel);
    EXPECT_TRUE(log.contains("Pot smashed"));
    frames(1);  // 0.25 s = half the step time
    EXPECT_TRUE(hero.idle);
    // The small margin allows for rounding; the position is sampled right after the bump starts
    // and again at 0.125 s.
    EXPECT_LE(furthest, kCell / 2 + 1e-4);
    EXPECT_EQ(cellOf(hero), std::make_pair(0, 0));
    EXPECT_NEAR(hero.transform().position().x, 0, 1e-4);
    EXPECT_EQ(hero.horizontal, 0);
    EXPECT_EQ(hero.vertical, 0);

    // With the pot gone the cell is open.
    step(other, -1, 0);
    // This also shows that the bump left no claim behind on the pot's cell.
    EXPECT_FALSE(other.idle);
}

// Landing on the slide starts a second step at once, with the direction and time the tile
// supplies. The borrowed time must be given back afterwards, or later steps would run twice as
// fast.
TEST_F(CharacterMotorTest, ASlidingTileDrivesAStepOfItsOwnTimeAndTheStepTimeComesBack) {
    startFloor();
    tile(0, 0);
    auto& slide = engine().createObject("Slide", pattern);
    slide.transform().setLocalPosition(cellPosition(1, 0));
    {
        auto& model = engine().createObject("Model", &slide);
        auto& ground = engine().createObject("Ground", &model);
        // The tag and the ground collider sit two levels below the root that carries the driving
        // component, so landing has to find the tile from its ground.
        ground.setTag("SlidingPlatform");
        ground.setLayer(kGroundLayer);
        ground.addComponent<engine::BoxCollider>().setSize({kCell, 0.2f, kCell});
        ground.addComponent<GroundCollider>();
        slide.addComponent<DriveRight>();
    }
    tile(2, 0);
    auto& hero = character<BrixPlayerController>(0, 0);
    hero.activate = true;
    frames(1);

    step(hero, 1, 0);
    int landed = -1;
    // Runs frame by frame to catch the moment of landing, since the character is already being
    // driven on and would not be seen idle in between. The limit of 20 frames keeps a failure from
    // looping forever.
    for (int i = 0; i < 20 && landed < 0; ++i) {
        frames(1);
        if (hero.onSlidingGround) landed = i;
    }
    ASSERT_GE(landed, 0);
    EXPECT_FLOAT_EQ(hero.moveTime, 0.25f);
    EXPECT_EQ(hero.horizontal, 1);
    EXPECT_EQ(framesUntilIdle(hero), 4);  // 0.25 s of 1/16 s frames
    EXPECT_EQ(cellOf(hero), std::make_pair(2, 0));
    EXPECT_FLOAT_EQ(hero.moveTime, hero.originalMoveTime);
    EXPECT_FLOAT_EQ(hero.moveTime, 0.5f);
}

// The tile reverses the last step: an arrival along +1 leaves horizontal at -1. No further call to
// step is made, so the way back comes from that stored direction alone.
TEST_F(CharacterMotorTest, ATurnTileSendsTheCharacterBackTheWayOfItsLastStep) {
    startFloor();
    tile(0, 0);
    tile(1, 0, "ChangeDirection");
    auto& hero = character<BrixPlayerController>(0, 0);
    hero.activate = true;
    frames(1);

    step(hero, 1, 0);
    framesUntilIdle(hero);
    EXPECT_EQ(cellOf(hero), std::make_pair(1, 0));
    EXPECT_EQ(hero.horizontal, -1);
    EXPECT_EQ(hero.vertical, 0);
    EXPECT_TRUE(hero.skipTurn);
    // One frame lets the return step begin; waiting for idle straight away would find the
    // character still idle from its arrival.
    frames(1);
    framesUntilIdle(hero);
    EXPECT_EQ(cellOf(hero), std::make_pair(0, 0));
}

TEST_F(CharacterMotorTest, AButtonTileIsSwitchedOnByLanding) {
    startFloor();
    tile(0, 0);
    auto& button = engine().createObject("Button", pattern);
    button.transform().setLocalPosition(cellPosition(1, 0));
    auto& face = engine().createObject("Face", &engine().createObject("Model", &button));
    face.setTag("ButtonTile");
    face.setLayer(kGroundLayer);
    face.addComponent<engine::BoxCollider>().setSize({kCell, 0.2f, kCell});
    face.addComponent<GroundCollider>();
    // The switchable component is on the root while the tag is on the face below it, so the press
    // has to travel from the ground up to its tile.
    auto& counter = button.addComponent<CountingButton>();
    auto& hero = character(0, 0);
    frames(1);

    step(hero, 1, 0);
    framesUntilIdle(hero);
    EXPECT_EQ(counter.presses, 1);
}

// A step needs the tile its ground belongs to. If the ground has no link to one, the search goes
// up through the parents, and if that finds nothing the step is refused.
TEST_F(CharacterMotorTest, GroundWithoutALinkedTileFallsBackToTheTileAboveOrRefusesWithAWarning) {
    startFloor();
    // A tile with two colliders: Initialize links only the first, the hero stands on the second.
    auto& twin = tile(0, 0);
    auto& second = engine().createObject("Second", &twin);
    second.transform().setLocalPosition({0, 0, 0});
    second.setLayer(kGroundLayer);
    second.addComponent<GroundCollider>();
    tile(1, 0);
    auto& hero = character(0, 0);
    frames(1);
    // Moves the character onto the second collider by hand. The next assertion makes sure that
    // collider really has no link, or the fallback would not be exercised.
    hero.transform().setParent(&second.transform(), true);
    ASSERT_FALSE(second.getComponent<GroundCollider>()->levelTile);

    step(hero, 1, 0);
    EXPECT_FALSE(hero.idle);
    EXPECT_EQ(hero.parent.get(), &twin);

    // Loose ground that no tile owns: no step, a warning, nothing dereferenced.
    auto& loose = engine().createObject("Loose");
    loose.addComponent<GroundCollider>();
    auto& stray = character(5, 5, "Stray");
    frames(1);
    stray.transform().setParent(&loose.transform(), true);
    // Capturing starts after the setup, so the one warning counted comes from the refused step.
    engine::LogCapture log;
    step(stray, 1, 0);
    EXPECT_TRUE(stray.idle);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

// Death in the middle of a step must free both cells, the one being left and the one claimed
// ahead, or they would stay blocked for everyone else.
TEST_F(CharacterMotorTest, ADeadCharacterDecidesNothingAndDiesOnce) {
    startFloor();
    auto& home = tile(0, 0);
    auto& ahead = tile(1, 0);
    auto& hero = character<BrixPlayerController>(0, 0);
    frames(1);
    engine::LogCapture log;

    step(hero, 1, 0);
    ASSERT_TRUE(groundOf(ahead).occupied);
    hero.CharacterDead();
    EXPECT_FALSE(groundOf(home).occupied);
    EXPECT_FALSE(groundOf(ahead).occupied);
    // The second death and the calls after it must change nothing: no cell is claimed again and no
    // second line is logged.
    hero.CharacterDead();
    hero.horizontal = 1;
    hero.AttemptMove();
    hero.CheckGround();
    EXPECT_FALSE(groundOf(ahead).occupied);
    EXPECT_FALSE(hero.parentGroundCollider);
    frames(1);
    EXPECT_EQ(log.count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(log.contains("Player Dead"));
}

// One row of the contact test. The value livesAfter is compared only for a survivor, because a
// character that dies is destroyed.
struct HitCase {
    const char* name;
    int lives;
    int weapons;
    bool dies;
    int livesAfter;
};
// Lets the test framework print a case by its name instead of as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class LethalContactTest : public CharacterMotorTest, public testing::WithParamInterface<HitCase> {};

TEST_P(LethalContactTest, WeaponsTouchingInOneStepCostOneLifeAtMost) {
    const HitCase c = GetParam();
    // The effect template gives a lifetime of 0.75 s, and the check on delay below expects
    // TimedDestroy to have taken over that number.
    writeTemplate("fx/Death", R"({"name": "Death", "components": [
        {"type": "ParticleSystem", "startLifetime": 0.75, "looping": false}, {"type": "TimedDestroy"}]})");
    startFloor();
    auto& raised = engine().createObject("Raised", pattern);
    // The floor is lifted by 5 so that the height of the death effect can be told apart from the
    // height of the character.
    raised.transform().setLocalPosition({0, 5, 0});
    auto& home = tile(0, 0);
    home.transform().setParent(&raised.transform(), false);
    home.transform().setLocalPosition({0, 0, 0});
    auto& hero = character<BrixPlayerController>(0, 0);
    hero.transform().setPosition({0, 5 + kStand, 0});
    hero.lives = c.lives;
    hero.deathPE = engine().assets().load<engine::Template>("fx/Death");
    frames(1);
    engine::LogCapture log;
    engine::Handle<GameObject> alive(&hero.gameObject());

    for (int i = 0; i < c.weapons; ++i) {
        auto& spike = engine().createObject("Spike" + std::to_string(i));
        spike.setTag("DungeonWeapon");
        // The spikes are only 0.1 apart, so two of them overlap the character in the same step.
        // With three lives, two hits must leave 2 and not 1.
        spike.transform().setPosition({0.1f * i, 5 + kStand, 0});
        spike.addComponent<engine::BoxCollider>().setTrigger(true);
    }
    frames(2);

    EXPECT_EQ(!alive, c.dies);
    int deadLines = 0, lostLines = 0;
    for (const auto& l : log.lines()) {
        // Each comparison adds one when true. The line about a lost life is matched by its
        // beginning only, since its end holds the number of lives left.
        deadLines += l.text == "Player Dead";
        lostLines += l.text.rfind("Player loses a life", 0) == 0;
    }
    EXPECT_EQ(deadLines, c.dies ? 1 : 0);
    EXPECT_EQ(lostLines, c.dies ? 0 : 1);
    const auto effects = engine().findObjectsOfType<TimedDestroy>();
    if (c.dies) {
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_FLOAT_EQ(effects[0]->transform().position().y, 2);  // whatever the character's height
        EXPECT_FLOAT_EQ(effects[0]->delay, 0.75f);
        EXPECT_FALSE(groundOf(home).occupied);
    } else {
        EXPECT_TRUE(effects.empty());
        EXPECT_EQ(hero.lives, c.livesAfter);
        EXPECT_TRUE(hero.invincible);
    }
}

INSTANTIATE_TEST_SUITE_P(Hits, LethalContactTest,
                         testing::Values(HitCase{"OneLifeOneWeapon", 1, 1, true, 0},
                                         HitCase{"OneLifeTwoWeapons", 1, 2, true, 0},
                                         HitCase{"ThreeLivesTwoWeapons", 3, 2, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Contacts are fed in by direct calls, so only elapsed time decides whether a hit counts. After 20
// frames, or 1.25 s, the character is still protected; after 26, or 1.625 s, it is not.
TEST_F(CharacterMotorTest, InvincibilityLastsItsTimeThenTheNextHitCounts) {
    startFloor();
    tile(0, 0);
    auto& hero = character(0, 0);
    hero.lives = 3;
    frames(1);
    auto& spike = engine().createObject("Spike");
    spike.setTag("DungeonWeapon");
    auto& weapon = spike.addComponent<engine::BoxCollider>();

    hero.OnTriggerEnter(weapon);
    EXPECT_EQ(hero.lives, 2);
    frames(20);  // 1.25 s
    hero.OnTriggerEnter(weapon);
    EXPECT_EQ(hero.lives, 2);
    frames(6);  // past 1.5 s
    EXPECT_FALSE(hero.invincible);
    hero.OnTriggerEnter(weapon);
    EXPECT_EQ(hero.lives, 1);
    // Thirty frames are 1.875 s, longer than the protection from the last hit, so only the missing
    // tag can explain why no life is lost.
    spike.setTag("Untagged");
    frames(30);
    hero.OnTriggerEnter(weapon);
    EXPECT_EQ(hero.lives, 1);
}

// The idle trigger is fired for the two walking styles only, while the step sound is stopped for
// all four.
TEST_F(CharacterMotorTest, WaitingFiresIdleOnlyForAWalkingStyleAndSilencesTheSteps) {
    writeAsset("anim/Still.clip.json", R"({"loop": true, "length": 1, "curves": []})");
    writeAsset("anim/Steps.controller.json", R"({"parameters": [{"name": "Idle", "type": "trigger"},
        {"name": "Walk", "type": "trigger"}, {"name": "Jump", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Stand", "clip": "anim/Still"}, {"name": "March", "clip": "anim/Still"}],
        "transitions": [{"from": "Any State", "to": "Stand", "conditions": [{"parameter": "Idle", "mode": "If"}], "duration": 0},
                        {"from": "Any State", "to": "March", "conditions": [{"parameter": "Walk", "mode": "If"}], "duration": 0}]}]})");
    startFloor();
    tile(0, 0);
    struct Case {
        MovementStyle style;
        bool backToStand;
    };
    int n = 0;
    for (const Case c :
         {Case{MovementStyle::DISCRETE_WALK, true}, Case{MovementStyle::CONTINUOS_WALK, true},
          Case{MovementStyle::DISCRETE_JUMP, false}, Case{MovementStyle::CONTINUOS_JUMP, false}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto& hero = character(0, 0, "Hero" + std::to_string(n++));
        hero.movementStyle = c.style;
        hero.idleAnimationName = "Stand";
        auto& animator = hero.gameObject().addComponent<engine::Animator>();
        animator.setController(engine().assets().load<engine::AnimatorController>("anim/Steps"));
        hero.myAnimator = &animator;
        auto& source = hero.gameObject().addComponent<engine::AudioSource>();
        hero.myAudioSource = &source;
        frames(1);
        // Leaves the standing state first. Otherwise a jumping style, which must stay in March,
        // could not be told from one that was sent back to Stand.
        animator.setTrigger("Walk");
        frames(2);
        ASSERT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("March"));
        // 8000 samples at 8000 Hz make one second, and the clip loops, so it cannot fall silent by
        // itself during the two frames that follow.
        source.setClip(engine::AudioClip::make("step", 8000, 1, std::vector<float>(8000, 0.1f)));
        source.setLoop(true);
        source.play();
        ASSERT_TRUE(source.isPlaying());

        hero.PlayIdleAnimation();
        frames(2);
        EXPECT_EQ(animator.getCurrentAnimatorStateInfo(0).isName("Stand"), c.backToStand);
        EXPECT_FALSE(source.isPlaying());
        // The next case puts its character on the same cell, so this one has to be gone first.
        engine().destroy(&hero.gameObject());
        frames(1);
    }
}

}  // namespace
}  // namespace Brix
