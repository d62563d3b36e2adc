/*
 * Builds the stage for the monster tests and offers short helpers to act on it and read it. SetUp
 * makes the level and equips the player; spawn then assembles a monster while it is inactive and
 * switches it on at the end. A test places the player on the ground or in the air, calls touch to
 * deliver a contact, and reads the effect from the monster's animator, its health and the level
 * controller. The animator has no transitions, so triggers stay set until clearTriggers removes
 * them.
 */
#pragma once
// A level built in code (the level fixture) with a dragon that can stand on ground or hang in the
// air, and monsters of any kind made as a scene would make them: fields set before Awake, an
// animator declaring every monster parameter, a body collider, an unplayed path and a health bar.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/PathTween.h"
#include "engine/ui/ProgressBar.h"
#include "game/common/Pivots.h"
#include "game/dragon/DragoMoveInput.h"
#include "game/dragon/DragonController.h"
#include "game/level/BloodSlideFollow.h"
#include "game/level/LevelFixture.h"
#include "game/monsters/MonsterBatControl.h"
#include "game/monsters/MonsterBoarControl.h"
#include "game/monsters/MonsterDragonControl.h"
#include "game/monsters/MonsterGhostControl.h"
#include "game/monsters/MonsterKeeperControl.h"
#include "game/monsters/MonsterRockControl.h"

namespace dragon::testing_support {

// The order is relied on twice: kindName and the model list in spawn are both indexed by this
// value. A new kind needs an entry at the same position in both, and a branch in setMoveType.
enum class Kind { Bat, Boar, Dragon, Ghost, Keeper, Rock };

// The name is more than a label for traces: spawn builds the component type from it, so Bat
// becomes "MonsterBatControl".
inline const char* kindName(Kind k) {
    static const char* names[] = {"Bat", "Boar", "Dragon", "Ghost", "Keeper", "Rock"};
    return names[int(k)];
}

class MonsterTest : public LevelTest {
protected:
    // The level comes first because giveDragonLegs works on the player it made. The closing frame
    // lets the added components start before a test touches them.
    void SetUp() override {
        LevelTest::SetUp();
        makeLevel();
        giveDragonLegs();
        frames(1);
    }

    /// The dragon's movement input and probes, standing on a floor at the origin.
    void giveDragonLegs() {
        // The floor is 1 thick and centred at -0.5, so its top is y = 0. It reaches 3 units each
        // way, which leaves the monsters at x = 20 off it.
        auto& floor = engine().createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::BoxCollider>().setSize({6, 1, 6});
        engine::GameObject& d = player->gameObject();
        d.setLayer(9);
        d.addComponent("BoxCollider");
        // Two ground probes, one towards each end of the body along z and half a unit above the
        // player's origin.
        for (engine::Vector3 at : {engine::Vector3(0, 0.5f, -0.3f), engine::Vector3(0, 0.5f, 0.3f)}) {
            auto& p = engine().createObject("Pivot", &d);
            p.transform().setLocalPosition(at);
            p.addComponent("Pivots");
        }
        auto* dragonController = static_cast<DragonController*>(d.addComponent("DragonController"));
        move = static_cast<DragoMoveInput*>(d.addComponent("DragoMoveInput"));
        // The links run both ways: the input needs the controller it steers, and the player needs
        // the input so that contacts can read and set Jump.
        move->mydrago = dragonController;
        player->MoveInput = move;
    }
    // Just above the floor's top, close enough for the probes to count it as standing.
    void standOnGround() { player->transform().setPosition({0, 0.02f, 0}); }
    // Eight units up, far out of the probes' reach. Tests call touch straight afterwards, before a
    // frame can let the player fall.
    void hangInTheAir() { player->transform().setPosition({0, 8, 0}); }

    static std::shared_ptr<const engine::AnimatorController> monsterAnimator() {
        nlohmann::json params = nlohmann::json::array({{{"name", "Walk"}, {"type", "bool"}}});
        // These eleven triggers cover all kinds, so one controller serves any monster. Walk is the
        // one bool, since walking lasts while the others are single events.
        for (const char* t : {"Die", "Right Punch Attack", "Shockwave Attack", "Spin Attack Once",
                              "Left Punch Attack", "Hit Ground Attack", "Spell Cast", "Bite Attack",
                              "Cast Spell", "Surround Attack", "Fire Breath Attack"})
            params.push_back({{"name", t}, {"type", "trigger"}});
        // The extra level of braces matters: it makes "layers" and "states" arrays holding one
        // object each, where one level fewer would give plain objects.
        const nlohmann::json j = {{"parameters", params},
                                  {"layers", {{{"name", "Base"}, {"states", {{{"name", "Idle"}}}}}}}};
        return engine::AnimatorController::fromJson(j, "MonsterTest", nullptr);
    }

    /// A monster of `kind`, asleep 20 units away. `moveType` is the kind's own PathType number.
    MonsterControl& spawn(Kind kind, int moveType, int currentBlood = 5, int blood = -1) {
        // The object's name is also how alive finds the monster later, so tests keep or compare
        // these exact strings.
        static const char* models[] = {"Toon Bat",   "Toon Wild Boar",      "Toon Dragon",
                                       "Toon Ghost", "Toon Crystal Keeper", "Toon Rock Golem"};
        auto& go = engine().createObject(models[int(kind)]);
        // Components added to an active object would wake before their fields were set. Staying
        // inactive until the end delays that.
        go.setActive(false);  // fields first, as a scene sets them, then Awake
        go.setTag("Monster");
        go.setLayer(10);
        go.transform().setPosition({20, 0, 0});
        auto& m = *static_cast<MonsterControl*>(
            go.addComponent(std::string("Monster") + kindName(kind) + "Control"));
        auto& anim = *static_cast<engine::Animator*>(go.addComponent("Animator"));
        anim.setController(monsterAnimator());
        auto& path = *static_cast<engine::PathTween*>(go.addComponent("PathTween"));
        // The points are relative, so from x = 20 the path leads to 22 and then 24, in one second.
        // With autoPlay off, a playing path shows that the monster itself started it.
        path.waypoints = {{2, 0, 0}, {4, 0, 0}};
        path.relative = true;
        path.duration = 1;
        path.autoPlay = false;
        auto& bar = engine().createObject("Bar");
        // The bar starts hidden, so finding it active later proves that a hit or a death showed
        // it.
        bar.setActive(false);
        bar.addComponent<engine::Image>();
        auto& slider = *static_cast<engine::ProgressBar*>(bar.addComponent("ProgressBar"));
        auto& follow = *static_cast<BloodSlideFollow*>(bar.addComponent("BloodSlideFollow"));
        follow.sliderSet = &slider;
        m.monsterAni = &anim;
        m.collid = static_cast<engine::Collider*>(go.addComponent("BoxCollider"));
        m.PathSet = &path;
        m.BloodProgress = &follow;
        m.CurrentBlood = currentBlood;
        // A negative value keeps the kind's own default, while 0 is passed on as a real setting.
        if (blood >= 0) m.Blood = blood;
        m.SetVec = {0, 180, 0};
        m.SetVec2 = {0, 0, 0};
        // The movement type has to be in place before activation, because the dragon monster acts
        // on it from its start without waiting to be seen.
        setMoveType(m, moveType);
        go.setActive(true);
        return m;
    }
    static void setMoveType(MonsterControl& m, int t) {
        // Each kind has its own PathType enum, so the plain number can be cast only once the kind
        // is known. Just the branch that matches the object's type assigns anything.
        if (auto* k = dynamic_cast<MonsterBatControl*>(&m)) k->MoveType = MonsterBatControl::PathType(t);
        if (auto* k = dynamic_cast<MonsterBoarControl*>(&m)) k->MoveType = MonsterBoarControl::PathType(t);
        if (auto* k = dynamic_cast<MonsterDragonControl*>(&m))
            k->MoveType = MonsterDragonControl::PathType(t);
        if (auto* k = dynamic_cast<MonsterGhostControl*>(&m)) k->MoveType = MonsterGhostControl::PathType(t);
        if (auto* k = dynamic_cast<MonsterKeeperControl*>(&m))
            k->MoveType = MonsterKeeperControl::PathType(t);
        if (auto* k = dynamic_cast<MonsterRockControl*>(&m)) k->MoveType = MonsterRockControl::PathType(t);
    }

    /// The physics' "contact begun" between the monster's body and the dragon.
    void touch(MonsterControl& m) {
        // The handler is called directly with the two fields it is given here, so a disabled body
        // collider does not stop the call. A dying monster has to refuse the contact itself.
        engine::Collision c;
        c.gameObject = &player->gameObject();
        c.collider = player->gameObject().getComponent<engine::BoxCollider>();
        m.OnCollisionEnter(c);
    }
    static bool trigger(MonsterControl& m, const char* name) { return m.monsterAni->getBool(name); }
    /// Any of the nine attack triggers set.
    static bool attacked(MonsterControl& m) {
        // "Fire Breath Attack" is left out because it runs on a timer of its own and is checked by
        // name.
        for (const char* t :
             {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once", "Left Punch Attack",
              "Hit Ground Attack", "Spell Cast", "Bite Attack", "Cast Spell", "Surround Attack"})
            if (trigger(m, t)) return true;
        return false;
    }
    // Clears the breath and death triggers besides the nine attacks, but leaves the Walk bool as
    // it is.
    static void clearTriggers(MonsterControl& m) {
        for (const char* t : {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once",
                              "Left Punch Attack", "Hit Ground Attack", "Spell Cast", "Bite Attack",
                              "Cast Spell", "Surround Attack", "Fire Breath Attack", "Die"})
            m.monsterAni->resetTrigger(t);
    }
    // The search is by name, so a leftover monster of the same model would count as this one.
    // Loops that reuse a kind therefore remove the old one first.
    bool alive(const char* model) const { return engine::GameObject::find(model) != nullptr; }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    DragoMoveInput* move = nullptr;
};

}  // namespace dragon::testing_support
