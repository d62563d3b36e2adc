// What the code asks of the player dragon's data: its parts, its animation set-up and its clips.
#include <set>
#include <string>

#include "DragonRig.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/BlobShadow.h"
#include "game/dragon/HashIDsDragons.h"
#include "game/level/PlayerController.h"

namespace dragon {
namespace {

using testing_support::DragonRigTest;

// Reads the animator controller through the rig's spawned dragon, so the checks see the data as
// loaded into a running engine. The layer index goes through at(), so a controller with too few
// layers throws instead of being read out of range.
class DragonTemplateTest : public DragonRigTest {
protected:
    const engine::AnimatorLayer& layer(int i) const { return anim->controller()->layers.at(i); }
    // Finds the state by the hash of its name and gives its index in that layer. A missing state
    // fails the test but the negative index is still returned, so a caller that indexes with it
    // should use at(), as the fire clip test does.
    int state(int l, const std::string& name) const {
        const int s = layer(l).findState(engine::animatorHash(name));
        EXPECT_GE(s, 0) << name;
        return s;
    }
};

TEST_F(DragonTemplateTest, OneBodyOneCapsuleOnTheRootAndTheProbePointsInOrder) {
    EXPECT_EQ(dragon->tag(), "Player");
    EXPECT_EQ(engine::Layers::layerToName(dragon->layer()), "Player");
    EXPECT_EQ(dragon->getComponentsInChildren<engine::Rigidbody>(true).size(), 1u);
    const auto colliders = dragon->getComponentsInChildren<engine::Collider>(true);
    ASSERT_EQ(colliders.size(), 1u) << "a child collider's contacts would reach the dragon as its own";
    EXPECT_EQ(&colliders[0]->gameObject(), dragon);
    EXPECT_TRUE(dynamic_cast<engine::CapsuleCollider*>(colliders[0]));
    // Both bits must be set, hence the comparison with the whole mask: a test for non-zero would
    // accept a body frozen about x alone, which could still tip over about z.
    const uint32_t frozen = engine::kFreezeRotationX | engine::kFreezeRotationZ;
    EXPECT_EQ(body->constraints() & frozen, frozen);
    EXPECT_EQ(body->constraints() & engine::kFreezeRotationY, 0u) << "the dragon turns about y";

    // Asserted rather than expected, because the loop below indexes three pivots by position. The
    // order counts as much as the names: pivot 0 has to be the hip, 1 the chest and 2 the water
    // point.
    ASSERT_EQ(drago->pivots.size(), 3u);
    const char* names[] = {"Hip", "Chest", "WaterPoint"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drago->pivots[i]->gameObject().name(), names[i]);
    EXPECT_GT(drago->dragoHeight, 0);

    // Movement input first, so that each frame's controls reach the animator in that frame.
    int inputAt = -1, controllerAt = -1;
    for (size_t i = 0; i < dragon->components().size(); ++i) {
        if (dragon->components()[i].get() == input) inputAt = static_cast<int>(i);
        if (dragon->components()[i].get() == drago) controllerAt = static_cast<int>(i);
    }
    EXPECT_LT(inputAt, controllerAt);
}

TEST_F(DragonTemplateTest, TheWholeBodyFlickersWhenHurt) {
    auto* player = dragon->getComponent<PlayerController>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->MoveInput.get(), input);
    std::set<engine::MeshRenderer*> listed;
    for (const auto& r : player->renderers) listed.insert(r.get());
    // Walks the real hierarchy and looks each mesh up in the player's list, so a mesh added to the
    // template but left out of the list is caught and named by its path. The comparison is by
    // pointer, so a same-named renderer elsewhere doesn't count.
    for (auto* r : dragon->getComponentsInChildren<engine::MeshRenderer>(true)) {
        // The shadow on the ground stays through the flicker: it shows where the blinking dragon is.
        if (r->gameObject().getComponentInParent<game::BlobShadow>()) continue;
        EXPECT_TRUE(listed.count(r)) << r->gameObject().path() << " would stay visible in the flicker";
    }
}

TEST_F(DragonTemplateTest, TheAnimationSetUpHasTheParametersStatesAndWaysOutTheCodeRelies) {
    for (int id : {HashIDsDragons::Vertical,       HashIDsDragons::Horizontal, HashIDsDragons::UpDown,
                   HashIDsDragons::FlySpeed,       HashIDsDragons::Shift,      HashIDsDragons::Stand,
                   HashIDsDragons::Jump,           HashIDsDragons::Attack1,    HashIDsDragons::Attack2,
                   HashIDsDragons::Damaged,        HashIDsDragons::Fly,        HashIDsDragons::Fall,
                   HashIDsDragons::Dodge,          HashIDsDragons::Stunned,    HashIDsDragons::Swim,
                   HashIDsDragons::Underwater,     HashIDsDragons::Action,     HashIDsDragons::ActionID,
                   HashIDsDragons::DragoFloat,     HashIDsDragons::DragoInt,   HashIDsDragons::Grounded,
                   HashIDsDragons::Death,          HashIDsDragons::Type,       HashIDsDragons::JumpEnter,
                   HashIDsDragons::JumpTwiceEnter, HashIDsDragons::DeathExit})
        EXPECT_TRUE(anim->hasParameter(id)) << id;

    // Tags are gathered over every layer, so a tag passes if one state on whichever layer carries
    // it. The check doesn't tie a tag to a particular state.
    std::set<std::string> tags;
    for (const auto& l : anim->controller()->layers)
        for (const auto& s : l.states) tags.insert(s.tag);
    for (const char* tag : {"Locomotion", "Jump", "JumpTwice", "Fly", "Attack Fire", "Fall", "Swim"})
        EXPECT_TRUE(tags.count(tag)) << tag;

    const engine::AnimatorLayer& base = layer(0);
    const int death = state(0, "Death"), jump = state(0, "Jump");
    const int deathExit = anim->controller()->findParameter(HashIDsDragons::DeathExit);
    // Three rules are checked on each base-layer transition. One out of Death needs exactly one
    // condition, on DeathExit; one from any state must lead to Death; and one from a Locomotion
    // state to Jump may have no exit time, since that would hold the jump back until the clip had
    // reached a set point.
    for (const auto& t : base.transitions) {
        if (t.from == death) {
            ASSERT_EQ(t.conditions.size(), 1u);
            EXPECT_EQ(t.conditions[0].parameter, deathExit) << "death is left only through DeathExit";
        }
        if (t.from == engine::AnimatorTransition::kAnyState) {
            EXPECT_EQ(t.to, death) << "nothing else may cut in";
        }
        // The test for from >= 0 has to come before the index into the states, as a source such as
        // any-state is no position in that list.
        if (t.to == jump && t.from >= 0 && base.states[t.from].tag == "Locomotion") {
            EXPECT_FALSE(t.hasExitTime) << base.states[t.from].name << " must jump at once";
        }
    }
}

TEST_F(DragonTemplateTest, TheFireClipOpensAndClosesTheBreath) {
    const engine::AnimatorState& fireState = layer(1).states.at(state(1, "Fire"));
    ASSERT_TRUE(fireState.clip);
    // Keeps the FireAttack events in clip order and skips other operations. Comparing whole
    // vectors means that a missing close, a second open or a swapped pair fails. An event whose
    // argument isn't an int makes std::get throw.
    std::vector<int> types;
    for (const auto& e : fireState.clip->events)
        if (e.operation == "FireAttack") types.push_back(std::get<int>(e.argument));
    EXPECT_EQ(types, (std::vector<int>{DragoFire::kBreathOn, DragoFire::kBreathOff}));
}

TEST_F(DragonTemplateTest, PlayingEveryMoveWritesNoWarning) {
    // Starts after the rig has been built and has settled, so what is judged is the log of the
    // moves below, not that of the set-up.
    engine::LogCapture log;
    level->AttackNumber = 3;
    stick(0.6f, 0.8f);
    frames(60);
    tap(kFire);
    frames(40);
    tap(kJump);
    frames(10);
    // Comes 11 frames after the first jump began, one inside the tap and ten waited, so the second
    // press falls early in the jump. The glide button is then held for a full second.
    tap(kJump);
    press(kGlide);
    frames(60);
    release(kGlide);
    stick(0, 0);
    frames(120);
    // The flag is set before the call, and cleared before the revival below, so the input and the
    // level state agree in each of the frames that follow.
    GameData::PlayerDead = true;
    input->PlayerDead();
    frames(90);
    GameData::PlayerDead = false;
    input->PlayerRevival();
    frames(90);
    for (const auto& line : log.lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(DragonTemplateTest, TheTestYardLoadsCleanly) {
    // Capturing begins before the scene is loaded, so warnings from loading count as well as those
    // of the first 30 frames.
    engine::LogCapture log;
    ASSERT_TRUE(engine().loadSceneNow("DragonTest"));
    frames(30);
    for (const auto& line : log.lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    EXPECT_TRUE(engine::GameObject::findWithTag("Player"));
}

}  // namespace
}  // namespace dragon
