/*
 * Runs a boss on a small physics scene and checks its cycle: wait two seconds, run to where the
 * player stood, attack on arrival, wait again. BossMoveAI sits on the arena object and moves a
 * separate object named Boss, so the tests read flags from ai, position from boss and animation
 * from anim. Each test loads a scene, sets Vitality or the player's place if needed, calls
 * enterPlayer to start the cycle and then lets a measured time pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/monsters/BossMoveAI.h"
#include "game/state/GameData.h"
#include "support/EngineTest.h"

namespace dragon {
namespace {

using engine::Vector3;

// A keeper boss on a floor, its arena around the origin, the player standing 6 units away.
constexpr const char* kController = R"({
  "parameters": [{"name": "Run", "type": "bool"}, {"name": "Left Punch Attack", "type": "trigger"},
                 {"name": "Hit Ground Attack", "type": "trigger"}, {"name": "Spell Cast", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]
})";

// Puts the scene together as JSON text: arenaAt is pasted in as an array, bossY becomes the height
// in CatPos, and extraBoss is the component list of the boss, which may be empty. The floor box is
// 1 thick and centred at -0.5, so its top lies at height 0.
std::string arenaScene(const std::string& arenaAt, float bossY, const std::string& extraBoss = "") {
    return R"({"objects": [
      {"name": "Floor", "layer": 8, "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Arena", "transform": {"position": )" +
           arenaAt + R"(},
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [30, 8, 30]},
                      {"type": "BossMoveAI", "typeMonster": 2, "MoveSpeed": 3, "P_Cat": "Boss",
                       "MoveTarget": "Player", "MoveArea": "Arena", "CatPos": [0, )" +
           std::to_string(bossY) + R"(, 0]}]},
      {"name": "Boss", "components": [)" +
           extraBoss + R"(]},
      {"name": "Player", "tag": "Player", "transform": {"position": [6, 1, 0]},
       "components": [{"type": "SphereCollider", "isTrigger": true}]}
    ]})";
}

constexpr const char* kBossParts =
    R"({"type": "CharacterController"}, {"type": "Animator", "controller": "anim/Boss"})";

// The level flags are static and outlive an engine, so they are reset both before and after each
// test.
class BossMoveAITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        GameData::resetLevelFlags();
        writeAsset("anim/Boss.controller.json", kController);
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameData::resetLevelFlags();
    }
    // Must return void, because the ASSERT macros leave the function with a plain return.
    void load(const std::string& scene) {
        writeScene("Arena", scene);
        ASSERT_TRUE(start("Arena"));
        boss = engine::GameObject::find("Boss");
        player = engine::GameObject::find("Player");
        ai = engine::GameObject::find("Arena")->getComponent<BossMoveAI>();
        ASSERT_TRUE(boss && player && ai);
        // Not asserted: anim is null in the case that loads a boss without an Animator, and that
        // test must not touch it.
        anim = boss->getComponent<engine::Animator>();
    }
    // Calls the handler directly, so the cycle starts without waiting for the physics to report
    // the overlap.
    void enterPlayer() { ai->OnTriggerEnter(*player->getComponent<engine::Collider>()); }
    void frames(int n) { engine().runFrames(n, 1.0f / 60.0f); }
    float seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so a product slightly below a whole number does
        // not lose one: 1.9 s is 114 frames.
        frames(int(s * 60 + 0.5f));
        return s;
    }
    // The test controller has a single state and no transitions to use up a trigger, so one that
    // was set can still be read many frames later.
    bool anyAttack() const {
        for (const char* t : {"Left Punch Attack", "Hit Ground Attack", "Spell Cast"})
            if (anim->getBool(t)) return true;
        return false;
    }
    Vector3 bossAt() const { return boss->transform().position(); }

    engine::GameObject* boss = nullptr;
    engine::GameObject* player = nullptr;
    BossMoveAI* ai = nullptr;
    engine::Animator* anim = nullptr;
};

TEST_F(BossMoveAITest, WaitsTwoSecondsRunsToThePlayerAndAttacksOnArrival) {
    load(arenaScene("[0, 0, 0]", 1, kBossParts));
    ai->Vitality = 1e9f;  // no re-aim: the run must come from the idle phase
    enterPlayer();
    seconds(1.9f);
    EXPECT_FALSE(ai->OnMove_Flag) << "still waiting";
    EXPECT_NEAR(bossAt().x, 0, 1e-3);
    // Brings the total to 2.1 s, just past the wait, leaving about 0.1 s of running at speed 3.
    seconds(0.2f);
    EXPECT_TRUE(ai->OnMove_Flag);
    EXPECT_TRUE(ai->MoveTarget_MoveFlag) << "the arena is more than 0.8 from the player";
    EXPECT_TRUE(anim->getBool("Run"));
    EXPECT_FLOAT_EQ(ai->speed, 3);
    EXPECT_GT(bossAt().x, 0.01f);
    EXPECT_FALSE(anyAttack());
    seconds(2.0f);  // 6 units at 3 per second
    EXPECT_FALSE(ai->OnMove_Flag) << "arrived, back to idle";
    EXPECT_FALSE(anim->getBool("Run"));
    EXPECT_TRUE(anyAttack());
    // Compares at the boss's own height, so only the distance along the floor counts.
    EXPECT_LT(engine::math::distance(bossAt(), Vector3(6, bossAt().y, 0)), 0.4f);
    EXPECT_NEAR(bossAt().y, 1, 0.05) << "never aims up or down";
}

TEST_F(BossMoveAITest, StandingWithinReachWhenTheWaitEndsGoesBackToIdleWithoutAttacking) {
    load(arenaScene("[0, 0, 0]", 1, kBossParts));
    // With no AttackReach set, a player 0.2 away counts as already reached: there is nothing to
    // run to, and the attack belongs to the end of a run.
    player->transform().setPosition(Vector3(0.2f, 1, 0));
    enterPlayer();
    seconds(2.2f);
    EXPECT_FALSE(ai->OnMove_Flag);
    EXPECT_FALSE(anyAttack());
}

// A boss whose attacks reach strikes a player standing beside it when the wait ends instead of
// ignoring it; the blow itself (through the player's contact rules) is played in the boss levels.
TEST_F(BossMoveAITest, WithAReachItAttacksAPlayerBesideItWhereItStands) {
    load(arenaScene("[0, 0, 0]", 1, kBossParts));
    ai->AttackReach = 2;
    // 1.5 is inside the reach of 2 but much farther than the 0.2 of the test above.
    player->transform().setPosition(Vector3(1.5f, 1, 0));
    enterPlayer();
    seconds(2.2f);
    EXPECT_FALSE(ai->OnMove_Flag);
    EXPECT_TRUE(anyAttack());
    EXPECT_NEAR(bossAt().x, 0, 1e-3) << "no run needed";
}

// The re-aim chance applies only to a run whose aim is not locked: a run is locked when it starts
// with the arena object more than 0.8 from the player. With Vitality 0.5 the chance is 1 in 1 per
// frame, so an allowed re-aim happens on every frame.
TEST_F(BossMoveAITest, ReAimsOnlyWhileTheAimIsNotLocked) {
    for (const float playerX : {6.0f, 0.6f}) {
        const bool locked = playerX > 0.8f;
        SCOPED_TRACE(locked ? "locked" : "open");
        resetEngine();
        // The arena is raised to height 1 because the distance is measured in three dimensions. A
        // player at (0.6, 1, 0) is then 0.6 away and the run stays open; from height 0 it would be
        // about 1.17, over 0.8, and the run would be locked.
        load(arenaScene("[0, 1, 0]", 1, kBossParts));  // level with the boss's aim
        player->transform().setPosition(Vector3(playerX, 1, 0));
        // The open run starts with re-aiming practically off, so its start can be checked
        // undisturbed. The locked run has it at the highest chance from the beginning and must
        // still ignore it.
        ai->Vitality = locked ? 0.5f : 1e9f;
        enterPlayer();
        seconds(2.1f);
        ASSERT_TRUE(ai->OnMove_Flag);
        EXPECT_EQ(ai->MoveTarget_MoveFlag, locked);
        ai->Vitality = 0.5f;
        // Moves the player along z only. Both first aims have z 0, so endPosition.z shows at once
        // whether a new aim was taken.
        player->transform().setPosition(Vector3(0, 1, 8));
        frames(2);
        if (locked)
            EXPECT_NEAR(ai->endPosition.z, 0, 1e-3) << "a locked run keeps its aim";
        else
            EXPECT_NEAR(ai->endPosition.z, 8, 1e-3) << "an open run re-aims";
    }
}

TEST_F(BossMoveAITest, StaysPutInTheRunningPhaseUntilAReAimGivesItSpeed) {
    // The player stands within 0.8 of the arena object (but beyond reach of the boss), so the
    // first aim is taken without SpeedPattern.
    load(arenaScene("[0, 1, 0]", 1, kBossParts));  // level with the boss's aim
    player->transform().setPosition(Vector3(0.6f, 1, 0));
    ai->Vitality = 1e9f;
    enterPlayer();
    // One second longer than the wait, so the boss is in its running phase but has had no speed
    // for all of it.
    seconds(3.0f);
    EXPECT_TRUE(ai->OnMove_Flag);
    EXPECT_FALSE(ai->MoveTarget_MoveFlag);
    EXPECT_FLOAT_EQ(ai->speed, 0);
    EXPECT_NEAR(bossAt().x, 0, 1e-3);
    ai->Vitality = 0.5f;  // now every frame re-aims, which sets the speed
    player->transform().setPosition(Vector3(5, 1, 0));
    seconds(0.5f);
    EXPECT_FLOAT_EQ(ai->speed, 3);
    // Half a second at speed 3 covers about 1.5 units, which leaves room for the frame in which
    // the speed is set.
    EXPECT_GT(bossAt().x, 1.0f);
}

TEST_F(BossMoveAITest, FreezesInItsRunWhenThePlayerLeavesOrTheLevelEnds) {
    for (const bool levelEnds : {false, true}) {
        SCOPED_TRACE(levelEnds ? "level ended" : "player left");
        resetEngine();
        // GameEnd is static and survives resetEngine, so each round clears it itself.
        GameData::GameEnd = false;
        load(arenaScene("[0, 0, 0]", 1, kBossParts));
        ai->Vitality = 1e9f;
        enterPlayer();
        seconds(2.3f);
        ASSERT_TRUE(ai->OnMove_Flag);
        if (levelEnds)
            GameData::GameEnd = true;
        else
            ai->OnTriggerExit(*player->getComponent<engine::Collider>());
        // Taken after the stop was triggered and before another frame, so no movement at all is
        // allowed from here on.
        const Vector3 at = bossAt();
        seconds(1.0f);
        EXPECT_NEAR(engine::math::distance(bossAt(), at), 0, 1e-4);
        EXPECT_TRUE(anim->getBool("Run")) << "keeps its run animation";
        // Only a leaving player clears the target. When the level ends the target stays set and
        // the boss stands still all the same.
        EXPECT_EQ(ai->MoveTarget.get() == nullptr, !levelEnds);
    }
}

TEST_F(BossMoveAITest, InTheAirItNeitherWaitsNorRuns) {
    // From a height of 30 the boss is still falling after half a second, so it never touches the
    // floor during the test.
    load(arenaScene("[0, 0, 0]", 30, kBossParts));
    enterPlayer();
    seconds(0.5f);
    // Stays at 0 because the wait does not begin to count in the air.
    EXPECT_FLOAT_EQ(ai->UpdateSpeed, 0);
    EXPECT_FALSE(ai->OnMove_Flag);
    EXPECT_LT(bossAt().y, 30) << "it falls";
}

TEST_F(BossMoveAITest, FallSpeedDoesNotPileUpWhileItStands) {
    load(arenaScene("[0, 0, 0]", 1, kBossParts));
    enterPlayer();
    // Still inside the two second wait, so the boss has only been standing. Fall speed added up in
    // that time would throw it down at the next edge.
    seconds(1.0f);
    EXPECT_FLOAT_EQ(ai->moveDirection.y, 0) << "grounded: no fall speed carried to the next edge";
}

TEST_F(BossMoveAITest, ArrivingKeepsItsFacingInsteadOfSnappingForward) {
    load(arenaScene("[0, 0, 0]", 1, kBossParts));
    ai->Vitality = 1e9f;
    player->transform().setPosition(Vector3(-6, 1, 0));
    enterPlayer();
    // Two seconds of waiting, about two of running and a short rest: it has arrived, but the next
    // wait is not over, so the facing is the one left by the run.
    seconds(4.5f);
    ASSERT_FALSE(ai->OnMove_Flag);
    const Vector3 forward = boss->transform().forward();
    // Running towards negative x must leave forward.x near -1; a snap to a facing along z would
    // give 0.
    EXPECT_LT(forward.x, -0.9f) << "still faces the way it ran";
}

TEST_F(BossMoveAITest, MissingControllerOrAnimatorSkipsTheStep) {
    for (const char* parts :
         {R"({"type": "Animator", "controller": "anim/Boss"})", R"({"type": "CharacterController"})"}) {
        SCOPED_TRACE(parts);
        resetEngine();
        load(arenaScene("[0, 0, 0]", 1, parts));
        enterPlayer();
        // Longer than the wait, so a flag that is still false means the step was skipped and not
        // merely that the boss is waiting.
        seconds(3.0f);
        EXPECT_FALSE(ai->OnMove_Flag);
        EXPECT_NEAR(bossAt().x, 0, 1e-3);
    }
}

TEST(BossRunParameterTest, EachKindRunsOnItsOwnBool) {
    using T = BossMoveAI::MonsterType;
    EXPECT_EQ(BossMoveAI::runParameter(T::Boar), "Run");
    EXPECT_EQ(BossMoveAI::runParameter(T::Keeper), "Run");
    EXPECT_EQ(BossMoveAI::runParameter(T::Rock), "Move");
    EXPECT_EQ(BossMoveAI::runParameter(T::Bat), "Fly Forward");
    EXPECT_EQ(BossMoveAI::runParameter(T::Ghost), "Fly Forward");
    EXPECT_EQ(BossMoveAI::runParameter(T::Dragon), "Walk");
    // A value that matches none of the kinds above gives an empty name instead of falling back to
    // one of their parameters.
    EXPECT_EQ(BossMoveAI::runParameter(static_cast<T>(9)), "");
}

}  // namespace
}  // namespace dragon
