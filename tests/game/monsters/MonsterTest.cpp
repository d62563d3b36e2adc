// The six monster kinds: what waking starts, contacts from the ground and from the air, death by
// landing and by fire, facing along a path, and a dying monster that stops acting.
#include "engine/fx/ParticleSystem.h"
#include "game/monsters/MonsterFixture.h"

namespace dragon::testing_support {
namespace {

constexpr int L = 0, C = 1, F = 2, N = 3;  // the shared PathType numbers
// The dragon has its own numbering from 3 on: what is N for the other kinds is kDragonFireBall
// here, and its idle type is 5. Loops that spawn every kind with N therefore give the dragon
// kDragonFireBall, which starts neither walk, path nor random attacks, so it stands as still as
// the rest.
constexpr int kDragonNone = 5, kDragonFireBall = 3, kDragonFireBreath = 4;

// Lets one loop treat all kinds alike. Call it after the first frame, as the tests do. For the
// dragon it does nothing, because its clocks already run from the start.
void wake(MonsterControl& m, Kind kind) {
    if (kind != Kind::Dragon) m.OnBecameVisible();  // the dragon monster woke at its start
}

// One expected outcome: the walk flag and the path are read one frame after waking. attackEvery is
// the gap between attacks after the first one, which comes 5 s after waking whatever the gap is.
struct WakeCase {
    Kind kind;
    int type;
    bool walk;
    bool path;
    float attackEvery;  // 0: no random attacks
};

// One row per cell of the kinds' wake-up differences.
const WakeCase kWakeCases[] = {
    {Kind::Bat, L, false, true, 0},
    {Kind::Bat, C, false, true, 0},
    {Kind::Bat, F, false, false, 2},
    {Kind::Bat, N, false, false, 0},
    {Kind::Boar, L, true, true, 0},
    {Kind::Boar, C, true, true, 0},
    {Kind::Boar, F, false, false, 0},
    {Kind::Boar, N, true, false, 0},
    {Kind::Dragon, L, true, true, 0},
    {Kind::Dragon, C, true, true, 0},
    {Kind::Dragon, F, false, false, 4},
    {Kind::Dragon, kDragonNone, false, false, 0},
    {Kind::Dragon, kDragonFireBall, false, false, 0},
    {Kind::Ghost, L, false, true, 0},
    {Kind::Ghost, C, false, true, 0},
    {Kind::Ghost, F, false, false, 2},
    {Kind::Ghost, N, false, false, 0},
    {Kind::Keeper, L, true, true, 0},
    {Kind::Keeper, C, true, true, 0},
    {Kind::Keeper, F, false, false, 4},
    {Kind::Keeper, N, false, false, 0},
    {Kind::Rock, L, false, true, 0},
    {Kind::Rock, C, false, true, 0},
    {Kind::Rock, F, false, false, 2},
    {Kind::Rock, N, false, false, 0},
};

// Each moment is bracketed by a check just before and just after it. With attackEvery 2 the checks
// fall at about 4.8 s (none), 5.1 s (first attack), 6.9 s (none again) and 7.2 s (second attack).
// The extra frame or two around waking is far smaller than the margins.
TEST_F(MonsterTest, WakingStartsWhatEachKindAndMovementTypeStarts) {
    for (const WakeCase& c : kWakeCases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " type " + std::to_string(c.type));
        MonsterControl& m = spawn(c.kind, c.type);
        frames(1);
        if (c.kind == Kind::Dragon)
            EXPECT_EQ(m.PathSet->isPlaying(), c.path) << "awake from its start";
        else
            EXPECT_FALSE(m.PathSet->isPlaying()) << "asleep until seen";
        wake(m, c.kind);
        frames(1);
        EXPECT_EQ(m.monsterAni->getBool("Walk"), c.walk);
        EXPECT_EQ(m.PathSet->isPlaying(), c.path);
        seconds(4.8f);
        EXPECT_FALSE(attacked(m)) << "no attack in the first 5 s";
        seconds(0.3f);
        EXPECT_EQ(attacked(m), c.attackEvery > 0);
        if (c.attackEvery > 0) {
            // The trigger of the first attack stays set until it is cleared, and would make the
            // next check for no attack fail.
            clearTriggers(m);
            seconds(c.attackEvery - 0.2f);
            EXPECT_FALSE(attacked(m));
            seconds(0.3f);
            EXPECT_TRUE(attacked(m)) << "the next attack " << c.attackEvery << " s later";
        }
        // Removed at once, so the next row starts without a leftover monster.
        engine().destroyImmediate(&m.gameObject());
    }
}

// Whether the player stands or is in the air decides who is hurt, so the same touch is made twice
// on one monster. On the ground the player drops from 35 to 31 and the monster keeps its 5 health;
// from the air the attack power of 6 exceeds those 5 and the monster dies.
TEST_F(MonsterTest, AGroundedPlayerIsHurtAndAPlayerLandingFromTheAirKillsWithOneBlow) {
    for (Kind kind : {Kind::Bat, Kind::Boar, Kind::Dragon, Kind::Ghost, Kind::Keeper, Kind::Rock}) {
        SCOPED_TRACE(kindName(kind));
        controller->CurrentBlood = controller->MaxBlood;  // full health again for each kind
        MonsterControl& m = spawn(kind, N);
        m.Damage = 4;
        // Copied while the monster exists: by the last check it has been removed, and m must not
        // be used any more.
        const std::string model = m.gameObject().name();
        frames(1);

        standOnGround();
        move->Jump = false;
        touch(m);
        EXPECT_EQ(controller->CurrentBlood, 35 - 4) << "even moving onto it from the side";
        EXPECT_EQ(m.CurrentBlood, 5);
        EXPECT_FALSE(move->Jump) << "no bounce";

        hangInTheAir();
        // Only health is put back for each kind, so the gain is measured from the coins held just
        // before the blow.
        const int coins = controller->CurrentCoin;
        touch(m);  // attack power 6 at dragon level 1 against 5 health
        EXPECT_EQ(controller->CurrentCoin, coins + 5);
        EXPECT_EQ(controller->CurrentBlood, 35 - 4) << "the player is unhurt";
        EXPECT_TRUE(move->Jump) << "the player bounces off";
        EXPECT_TRUE(m.isDying());
        EXPECT_FALSE(m.collid->enabled());
        EXPECT_TRUE(trigger(m, "Die"));
        EXPECT_TRUE(m.BloodProgress->gameObject().activeSelf()) << "the bar shows to run down";
        touch(m);
        EXPECT_EQ(controller->CurrentCoin, coins + 5) << "a dying monster takes no further contact";
        // 0.9 s and then 1.1 s after the blow, one check on each side of the removal at 1 s.
        seconds(0.9f);
        EXPECT_TRUE(alive(model.c_str()));
        seconds(0.2f);
        EXPECT_FALSE(alive(model.c_str())) << "removed 1 s after its death";
    }
}

// Bat and Rock have no Blood default: the bar divides by the starting health instead of by 0.
TEST_F(MonsterTest, ANonFatalLandingShowsTheBarAgainstTheFullHealth) {
    struct Case {
        Kind kind;
        int blood;  // -1: left at the kind's default
        float bar;
    };
    // Each monster starts with 12 health and loses 6, so 6 remain. A Blood that is missing or 0
    // gives 6 / 12 = 0.5, the Keeper's 20 gives 6 / 20 = 0.3, and the Boar's default gives 6 / 5 =
    // 1.2, which the slider shows as a full 1.
    for (const Case c : {Case{Kind::Bat, -1, 0.5f}, Case{Kind::Rock, 0, 0.5f}, Case{Kind::Keeper, 20, 0.3f},
                         Case{Kind::Boar, -1, 1.2f}}) {
        SCOPED_TRACE(kindName(c.kind));
        MonsterControl& m = spawn(c.kind, N, 12, c.blood);
        frames(1);
        hangInTheAir();
        // The bounce of the previous case leaves Jump set; without this reset the check below
        // would pass even if no bounce happened.
        move->Jump = false;
        touch(m);
        EXPECT_EQ(m.CurrentBlood, 6);
        EXPECT_FALSE(m.isDying());
        EXPECT_TRUE(move->Jump);
        EXPECT_TRUE(m.BloodProgress->gameObject().activeSelf());
        EXPECT_NEAR(m.BloodProgress->sliderSet->value(), std::min(c.bar, 1.0f), 1e-4);
        engine().destroyImmediate(&m.gameObject());
    }
}

// Without BreathDamage a single TakeDamage is fatal: 50 health would outlast several landings of
// 6, yet the monster dies with the 50 still recorded. The removal follows after 1 s, as it does
// for a landing.
TEST_F(MonsterTest, FireKillsAtOnceWithoutCoinsAndOnlyOnce) {
    MonsterControl& m = spawn(Kind::Keeper, F, 50);
    wake(m, Kind::Keeper);
    frames(1);
    m.TakeDamage();
    m.TakeDamage();  // a breath keeps touching
    EXPECT_EQ(controller->CurrentCoin, 0);
    EXPECT_TRUE(trigger(m, "Die"));
    EXPECT_FALSE(m.collid->enabled());
    EXPECT_EQ(m.CurrentBlood, 50) << "health is not consulted";
    seconds(1.1f);
    EXPECT_FALSE(alive("Toon Crystal Keeper"));
}

// A boss with BreathDamage is worn down one hit per breath (the contacts of one breath count once)
// and tells the level when it falls, so its arena gate can open.
TEST_F(MonsterTest, ABreathWearsDownABossOneHitPerBreathAndItsFallIsAnnounced) {
    // Health and Blood are both 25, so hits of 10 leave 15, then 5, then nothing, and the bar
    // after the first hit is 15 / 25 = 0.6.
    MonsterControl& m = spawn(Kind::Rock, N, 25, 25);
    m.BreathDamage = 10;
    auto& gate = engine().createObject("Gate");
    // Stands in for a scene's wiring: when onDied fires, the listener calls SetActive on the gate
    // with the constant false. The gate staying active after the first hit shows that wounds do
    // not announce a fall.
    engine::PersistentListener open;
    open.target = &gate;
    open.operation = "SetActive";
    open.constant = false;
    m.onDied.persistent().push_back(open);
    wake(m, Kind::Rock);
    frames(1);
    m.TakeDamage();
    // Shorter than kBreathHitPause, so the contact that follows belongs to the hit already counted
    // and health stays at 15 instead of dropping to 5.
    seconds(0.5f);
    m.TakeDamage();  // the same breath still touching
    EXPECT_EQ(m.CurrentBlood, 15);
    EXPECT_FALSE(m.isDying());
    EXPECT_TRUE(m.BloodProgress->gameObject().activeSelf());
    EXPECT_NEAR(m.BloodProgress->sliderSet->value(), 15.0f / 25, 1e-4);
    EXPECT_TRUE(gate.activeSelf());
    // A full pause after the latest contact, so the next one counts as a new breath: 15 - 10 = 5.
    seconds(MonsterControl::kBreathHitPause);
    m.TakeDamage();  // the next breath
    EXPECT_EQ(m.CurrentBlood, 5);
    EXPECT_FALSE(m.isDying());
    seconds(MonsterControl::kBreathHitPause);
    m.TakeDamage();
    EXPECT_TRUE(m.isDying());
    EXPECT_TRUE(trigger(m, "Die"));
    EXPECT_EQ(controller->CurrentCoin, 0) << "fire gives no coins";
    EXPECT_FALSE(gate.activeSelf()) << "the fall opens the gate";
}

// A walking monster faces SetVec2 first, then turns to SetVec and back at every path step.
TEST_F(MonsterTest, ALinerMonsterAlternatesItsFacingAtEachStep) {
    struct Case {
        Kind kind;
        const char* step;  // the operation the path's event calls
    };
    for (const Case c :
         {Case{Kind::Bat, "OnStepChange"}, Case{Kind::Bat, "MoveEnd"}, Case{Kind::Boar, "OnStepChange"},
          Case{Kind::Dragon, "OnStepChange"}, Case{Kind::Ghost, "OnStepChange"},
          Case{Kind::Keeper, "OnStepChange"}, Case{Kind::Rock, "MoveEnd"}}) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " " + c.step);
        MonsterControl& m = spawn(c.kind, L);
        // 90 degrees is neither SetVec nor SetVec2, so the first check passes only if waking
        // really turned the monster.
        m.gameObject().transform().setLocalEulerAngles({0, 90, 0});
        m.SetVec = {0, 180, 0};
        m.SetVec2 = {0, 0, 0};
        frames(1);
        wake(m, c.kind);
        seconds(0.6f);
        EXPECT_NEAR(m.transform().localEulerAngles().y, 0, 0.5) << "starts facing SetVec2";
        for (float expected : {180.0f, 0.0f, 180.0f}) {
            // Called by name, as the path's event does. The call returns false when the kind has
            // no such operation, and the assertion then ends the test rather than checking turns
            // that were never asked for.
            ASSERT_TRUE(m.call(c.step));
            seconds(0.6f);
            const float y = m.transform().localEulerAngles().y;
            // Angles can be reported with either sign; adding 360 before the remainder makes -180
            // compare as 180.
            EXPECT_NEAR(std::fmod(y + 360.0f, 360.0f), expected, 0.5f);
        }
        engine().destroyImmediate(&m.gameObject());
    }
}

TEST_F(MonsterTest, OnlyLinerMonstersTurnAndTheGolemHasNoStepEvent) {
    // The two exceptions to the alternation: a C monster does have OnStepChange but leaves
    // CurrentPoint at 0, while Rock has no such operation even with type L and turns through
    // MoveEnd instead.
    MonsterControl& circling = spawn(Kind::Keeper, C);
    MonsterControl& golem = spawn(Kind::Rock, L);
    frames(1);
    circling.OnStepChange();
    EXPECT_EQ(circling.CurrentPoint, 0);
    EXPECT_FALSE(golem.call("OnStepChange"));
}

TEST_F(MonsterTest, TheBoarWakesEveryTimeItIsSeenTheOthersOnce) {
    for (Kind kind : {Kind::Boar, Kind::Keeper}) {
        SCOPED_TRACE(kindName(kind));
        MonsterControl& m = spawn(kind, C);
        frames(1);
        m.OnBecameVisible();
        frames(1);
        m.OnBecameInvisible();
        // Leaving the screen does not stop the path, so it is stopped by hand, along with the walk
        // flag. Whatever runs after the second sighting was then started by that sighting: both
        // for the Boar, neither for the Keeper.
        m.PathSet->pause();
        m.monsterAni->setBool("Walk", false);
        m.OnBecameVisible();
        frames(1);
        EXPECT_EQ(m.PathSet->isPlaying(), kind == Kind::Boar);
        EXPECT_EQ(m.monsterAni->getBool("Walk"), kind == Kind::Boar);
        engine().destroyImmediate(&m.gameObject());
    }
}

TEST_F(MonsterTest, OffScreenMonstersStopAnimatingExceptTheDragon) {
    for (Kind kind : {Kind::Bat, Kind::Boar, Kind::Dragon, Kind::Ghost, Kind::Keeper, Kind::Rock}) {
        SCOPED_TRACE(kindName(kind));
        MonsterControl& m = spawn(kind, L);
        frames(1);
        // Called directly rather than through wake, so that the dragon gets the callbacks too and
        // is shown to ignore the loss of sight.
        m.OnBecameVisible();
        frames(1);
        m.OnBecameInvisible();
        EXPECT_EQ(m.monsterAni->enabled(), kind == Kind::Dragon);
        EXPECT_TRUE(m.PathSet->isPlaying()) << "the path keeps running";
        m.OnBecameVisible();
        EXPECT_TRUE(m.monsterAni->enabled());
        engine().destroyImmediate(&m.gameObject());
    }
}

TEST_F(MonsterTest, TheGolemAttacksOnlyWhileItIsAnimated) {
    MonsterControl& m = spawn(Kind::Rock, F);
    frames(1);
    m.OnBecameVisible();
    m.OnBecameInvisible();
    // Long enough for the attacks due at 5 s and 7 s to pass while the animator is off. Once it is
    // seen again, 2.1 s covers a whole 2 s interval, wherever in that interval the clock stands.
    seconds(7.5f);
    EXPECT_FALSE(attacked(m));
    m.OnBecameVisible();
    seconds(2.1f);
    EXPECT_TRUE(attacked(m));
}

// Whatever was pending when a monster died — the end-of-path rest, the random attacks, the
// dragon's breath — never runs in its last second, and it ignores being seen again.
TEST_F(MonsterTest, ADyingMonsterStopsActing) {
    struct Case {
        Kind kind;
        int type;
        bool byFire;
    };
    for (const Case c : {Case{Kind::Boar, L, false}, Case{Kind::Keeper, L, false}, Case{Kind::Ghost, L, true},
                         Case{Kind::Dragon, L, false}, Case{Kind::Keeper, F, false},
                         Case{Kind::Rock, F, true}, Case{Kind::Dragon, kDragonFireBreath, false}}) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + (c.byFire ? " by fire" : " by landing") + " type " +
                     std::to_string(c.type));
        MonsterControl& m = spawn(c.kind, c.type);
        const std::string model = m.gameObject().name();
        frames(1);
        wake(m, c.kind);
        // Death comes at 4.5 s, so what is due at 5 s falls inside the dying second, and the
        // checks at 5.45 s would catch it.
        seconds(4.5f);                 // attacks and breath are due at 5 s
        if (c.type == L) m.MoveEnd();  // the rest before DelayStart
        if (c.byFire) {
            m.TakeDamage();
        } else {
            hangInTheAir();
            touch(m);
        }
        ASSERT_TRUE(m.isDying());
        // From here everything is cleared and stopped, then each way back into action is tried:
        // being seen, a path step and the end of the rest. A trigger, walk flag or running path
        // found later can only have been set by a dying monster.
        clearTriggers(m);
        m.monsterAni->setBool("Walk", false);
        m.PathSet->pause();
        m.OnBecameVisible();
        m.OnStepChange();
        m.DelayStart();
        // Ends just before the removal at 1 s, since m can be read only until then; the final
        // check after 1.05 s goes by the copied name.
        seconds(0.95f);
        EXPECT_FALSE(attacked(m));
        EXPECT_FALSE(trigger(m, "Fire Breath Attack"));
        EXPECT_FALSE(m.monsterAni->getBool("Walk"));
        EXPECT_FALSE(m.PathSet->isPlaying());
        seconds(0.1f);
        EXPECT_FALSE(alive(model.c_str()));
    }
}

TEST_F(MonsterTest, ARestingWalkerResumesAfterItsDelay) {
    struct Case {
        Kind kind;
        float delay;
    };
    for (const Case c :
         {Case{Kind::Keeper, 3}, Case{Kind::Ghost, 3}, Case{Kind::Dragon, 3}, Case{Kind::Boar, 1.5f}}) {
        SCOPED_TRACE(kindName(c.kind));
        MonsterControl& m = spawn(c.kind, C);
        // Only the Boar has this field, so the cast yields null for the others and their 3 s
        // stands. It is set before the first frame.
        if (auto* boar = dynamic_cast<MonsterBoarControl*>(&m)) boar->DelayStartTime = c.delay;
        frames(1);
        wake(m, c.kind);
        seconds(1.2f);  // the one-second path has ended
        m.MoveEnd();
        EXPECT_FALSE(m.monsterAni->getBool("Walk"));
        seconds(c.delay - 0.1f);
        EXPECT_FALSE(m.PathSet->isPlaying());
        seconds(0.2f);
        // This holds for the Ghost as well, although waking it starts its path without the walk
        // flag.
        EXPECT_TRUE(m.monsterAni->getBool("Walk"));
        EXPECT_TRUE(m.PathSet->isPlaying()) << "the path again from where it stands";
        engine().destroyImmediate(&m.gameObject());
    }
}

// The level controller looks for the dragon when it is switched on; a level that builds the
// dragon after it still gets its monster contacts through the dragon that touched the monster.
TEST_F(MonsterTest, TheDragonThatTouchedItTakesTheHitWhenTheLevelHasNotFoundItsPlayer) {
    MonsterControl& m = spawn(Kind::Keeper, N);
    m.Damage = 3;
    frames(1);
    // Puts the controller in the state of a level that found no player. The 3 damage must still
    // arrive, taking health from 35 to 32.
    controller->PlayerSet = nullptr;
    standOnGround();
    touch(m);
    EXPECT_EQ(controller->CurrentBlood, 35 - 3);
}

TEST_F(MonsterTest, TheDragonBreathesEveryFiveSecondsAndStopsBreathingWhenItDies) {
    MonsterControl& m = spawn(Kind::Dragon, kDragonFireBreath);
    auto& breath = engine().createObject("Breath", &m.gameObject());
    auto& ps = *static_cast<engine::ParticleSystem*>(breath.addComponent("ParticleSystem"));
    // Keeps the particles from starting by themselves, so isEmitting depends only on the dragon's
    // own calls.
    ps.playOnAwake = false;
    ps.stop();
    static_cast<MonsterDragonControl&>(m).pas = &ps;
    frames(1);
    // Breaths are due at 5 s and 10 s. The checks fall at 5.1 s, 9.9 s and 10.2 s, with the
    // trigger reset after the first so that the second can be seen.
    seconds(5.1f);
    EXPECT_TRUE(trigger(m, "Fire Breath Attack"));
    m.monsterAni->resetTrigger("Fire Breath Attack");
    seconds(4.8f);
    EXPECT_FALSE(trigger(m, "Fire Breath Attack"));
    seconds(0.3f);
    EXPECT_TRUE(trigger(m, "Fire Breath Attack"));
    auto& dragon = static_cast<MonsterDragonControl&>(m);
    dragon.Fire();
    EXPECT_TRUE(ps.isEmitting());
    dragon.FireBreathEnd();
    EXPECT_FALSE(ps.isEmitting());
    // Emission is switched on again so that death has something to stop; the Fire after death must
    // then leave it off.
    dragon.Fire();
    m.TakeDamage();
    EXPECT_FALSE(ps.isEmitting()) << "no breath in its last second";
    dragon.Fire();
    EXPECT_FALSE(ps.isEmitting());
}

}  // namespace
}  // namespace dragon::testing_support
