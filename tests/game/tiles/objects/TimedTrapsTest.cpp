/*
 * Steps timed traps and turning weapon stands through simulated time and compares heights, angles,
 * indexes and flags at chosen moments. Spikes and fire start their clock in OnBecameVisible, which
 * the tests call themselves; stands have IsInView set instead. standTile() hands its tile back
 * inactive, so a test can add parts before activating it, and ChoppingBlockTest builds its blocks
 * that way. The last test puts components on bare objects and expects warnings.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/tiles/core/AudioClipRepo.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/ChoppingBlock.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/objects/FireTile.h"
#include "game/tiles/objects/MovingPlatform.h"
#include "game/tiles/objects/Shooter.h"
#include "game/tiles/objects/Slime.h"
#include "game/tiles/objects/Spikes.h"
#include "game/tiles/objects/TileWorld.h"
#include "game/tiles/objects/WeaponStand.h"

namespace tiletest {
namespace {

using Brix::WeaponStand;
using Dir = WeaponStand::Direction;

class TimedTrapsTest : public TileWorld {
protected:
    // The component is added to an active tile, so its fields can only be filled afterwards.
    // InspectorUpdate comes last because it has to see the spike part.
    Brix::Spikes& spikes() {
        GameObject& tile = engine().createObject("SpikeTile", &pattern());
        auto& s = tile.addComponent<Brix::Spikes>();
        s.spike = &engine().createObject("Spikes", &tile);
        s.InspectorUpdate();
        return s;
    }
    // Local height of the spikes: -1 when sunk, 2 when raised.
    float spikeY(const Brix::Spikes& s) { return s.spike->transform().localPosition().y; }

    /// A tile with a stand whose turning part is `standPart`, made inactive so its values are set
    /// before it wakes.
    GameObject& standTile(const std::vector<Dir>& cycle, bool singleDirection = true, bool clockwise = true) {
        GameObject& tile = engine().createObject("StandTile", &pattern());
        tile.setActive(false);
        auto& stand = tile.addComponent<WeaponStand>();
        stand.standCycle = cycle;
        stand.rotateInSingleDirection = singleDirection;
        stand.rotateClockwise = clockwise;
        stand.IsInView = true;
        GameObject& model = engine().createObject("Model", &tile);
        engine().createObject("AxeStand", &model);
        return tile;
    }
    /// Yaw of the stand's turning part, in 0..360.
    static float yaw(const WeaponStand& s) {
        // Stood upright by its -90° about x, the stand's local -y is the way it faces.
        const Vector3 facing = s.stand->transform().rotation() * Vector3(0, -1, 0);
        float a = engine::math::signedAngle(Vector3(0, 0, 1), facing, Vector3(0, 1, 0));
        // Negative angles are moved up by a full turn, so -90 becomes 270. Rounding noise such as
        // -0.0005 is left alone, or a stand facing front would read as nearly 360.
        return a < -1e-3f ? a + 360 : a;
    }
};

TEST_F(TimedTrapsTest, SpikesNeverSeenNeverMove) {
    Brix::Spikes& s = spikes();
    seconds(10);
    EXPECT_FLOAT_EQ(spikeY(s), -1);
    EXPECT_FALSE(s.spikeUp);
}

// The first change comes at 2 s, so about 2.1 s falls within the 0.2 s rise and 2.2 s is past it.
// The second comes at 4 s: about 4.2 s is still within the 0.3 s sinking, and 4.33 s is after it.
TEST_F(TimedTrapsTest, SpikesRiseInAFifthOfASecondAndSinkInThreeTenthsWithTheirSounds) {
    GameObject& repoObject = engine().createObject("Repo");
    auto& repo = repoObject.addComponent<Brix::AudioClipRepo>();
    // Silent clips will do, since only the identity of the chosen clip is compared.
    repo.spikeUp = engine::AudioClip::make("up", 100, 1, std::vector<float>(100, 0.f));
    repo.spikeDown = engine::AudioClip::make("down", 100, 1, std::vector<float>(100, 0.f));
    Brix::Spikes& s = spikes();
    s.myAudio = &s.gameObject().addComponent<engine::AudioSource>();
    s.OnBecameVisible();

    const float dt = 0.01f;
    seconds(1.995f, dt);
    EXPECT_FLOAT_EQ(spikeY(s), -1);  // the first change comes DelayTime after being seen
    seconds(0.1f, dt);
    EXPECT_GT(spikeY(s), -1);
    EXPECT_LT(spikeY(s), 2);
    EXPECT_EQ(s.myAudio->clip(), repo.spikeUp);
    seconds(0.12f, dt);  // 0.2 s after the change
    EXPECT_FLOAT_EQ(spikeY(s), 2);
    EXPECT_TRUE(s.spikeUp);

    seconds(1.8f, dt);  // the next change at 4 s
    seconds(0.2f, dt);
    EXPECT_GT(spikeY(s), -1);
    EXPECT_LT(spikeY(s), 2);
    EXPECT_EQ(s.myAudio->clip(), repo.spikeDown);
    seconds(0.12f, dt);
    EXPECT_FLOAT_EQ(spikeY(s), -1);
}

TEST_F(TimedTrapsTest, LeavingTheScreenFreezesSpikesAndComingBackRestartsTheirClock) {
    Brix::Spikes& s = spikes();
    s.OnBecameVisible();
    seconds(2.1f, 0.01f);  // half way up
    s.OnBecameInvisible();
    const float frozen = spikeY(s);
    ASSERT_GT(frozen, -1);
    ASSERT_LT(frozen, 2);
    seconds(5);
    EXPECT_FLOAT_EQ(spikeY(s), frozen);

    s.OnBecameVisible();  // back at the height of the state it was heading for
    EXPECT_FLOAT_EQ(spikeY(s), 2);
    // The spikes came back at about 7.1 s. A clock that had run on would change them at 8 s,
    // within these 1.9 s; a restarted one waits its full 2 s, so they are still up here and have
    // sunk by 2.4 s.
    seconds(1.9f, 0.01f);
    EXPECT_FLOAT_EQ(spikeY(s), 2);
    seconds(0.5f, 0.01f);
    EXPECT_FLOAT_EQ(spikeY(s), -1);
}

// Their repeating call starts as they come into view; room for it is taken while they are laid.
TEST_F(TimedTrapsTest, TimedTrapsHoldRoomForTheirRepeatingCallWhileLaid) {
    const std::function<void(GameObject&)> adds[] = {
        [](GameObject& g) { g.addComponent<Brix::Spikes>(); },
        [](GameObject& g) { g.addComponent<Brix::FireTile>(); },
    };
    const size_t before = engine().reservedDelayedCalls();
    std::vector<GameObject*> tiles;
    for (const auto& add : adds) {
        tiles.push_back(&engine().createObject("Trap", &pattern()));
        add(*tiles.back());
    }
    // Its component is added while the object is inactive, so it does not wake and takes no room.
    GameObject& asleep = engine().createObject("Asleep", &pattern());
    asleep.setActive(false);
    asleep.addComponent<Brix::Spikes>();
    EXPECT_EQ(engine().reservedDelayedCalls(), before + 2) << "one for each awake trap";
    for (GameObject* t : tiles) engine().destroy(t);
    engine().destroy(&asleep);
    frames(1);
    EXPECT_EQ(engine().reservedDelayedCalls(), before);
}

// A phase is 2 s, and the extra frame steps past the moment of change, so the samples near 2, 4
// and 6 s read on, off, on. The last wait spans three phases: an odd number of changes would leave
// the fire off, so finding it on proves that it stood still.
TEST_F(TimedTrapsTest, FireBurnsAndGoesOutEveryPhaseWhileSeen) {
    GameObject& tile = engine().createObject("FireTile", &pattern());
    auto& f = tile.addComponent<Brix::FireTile>();
    f.fire = &engine().createObject("Flames", &tile);
    f.OnBecameVisible();
    EXPECT_FALSE(f.fire->activeSelf());
    const bool expected[] = {true, false, true};
    for (bool on : expected) {
        seconds(2, 0.01f);
        frames(1, 0.01f);
        EXPECT_EQ(f.fire->activeSelf(), on);
        EXPECT_EQ(f.fireOn, on);
    }
    f.OnBecameInvisible();
    seconds(6);
    EXPECT_TRUE(f.fire->activeSelf());  // frozen as it was
}

// Angles follow from the yaws FRONT 0, RIGHT 90, BACK 180 and LEFT 270, with clockwise positive.
// RIGHT to FRONT clockwise is 270, not -90. Counter-clockwise walks the indexes backwards: from
// FRONT at 0 it goes to the last entry, so BACK there gives -180, and BACK to LEFT then gives
// -270. Without a single direction the index turns round at each end of the list.
TEST_F(TimedTrapsTest, StandCycleVisitsItsIndexesAndAnglesInOrder) {
    struct Case {
        const char* name;
        std::vector<Dir> cycle;
        bool single, clockwise;
        std::vector<int> indexes;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {"there and back",
         {Dir::FRONT, Dir::RIGHT, Dir::BACK},
         false,
         true,
         {1, 2, 1, 0, 1, 2},
         {90, 90, -90, -90, 90, 90}},
        {"round and round", {Dir::FRONT, Dir::RIGHT, Dir::BACK}, true, true, {1, 2, 0, 1}, {90, 90, 180, 90}},
        {"clockwise from RIGHT to FRONT", {Dir::RIGHT, Dir::FRONT}, true, true, {1, 0}, {270, 90}},
        {"counter-clockwise", {Dir::FRONT, Dir::BACK, Dir::LEFT}, true, false, {2, 1, 0}, {-90, -90, -180}},
        {"counter-clockwise the long way",
         {Dir::FRONT, Dir::LEFT, Dir::BACK},
         true,
         false,
         {2, 1},
         {-180, -270}},
        {"equal entries", {Dir::FRONT, Dir::FRONT}, true, true, {1, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& tile = standTile(c.cycle, c.single, c.clockwise);
        tile.setActive(true);
        auto* s = tile.getComponent<WeaponStand>();
        s->stand = &tile.transform().find("Model/AxeStand")->gameObject();
        // standTile() sets the flag; left on, the stand's own rest timer could add turns between
        // the calls below.
        s->IsInView = false;  // turned by hand only
        for (size_t i = 0; i < c.indexes.size(); ++i) {
            s->RotateStand();
            EXPECT_EQ(s->standCycleIndex, c.indexes[i]);
            EXPECT_FLOAT_EQ(s->rotateByYAngle, c.angles[i]);
            // A turn of 0° takes no time: the stand is back at rest at once.
            EXPECT_EQ(s->inPosition, c.angles[i] == 0);
            // One second in all, enough for the longest turn: 270° at 0.3 s per quarter takes 0.9
            // s.
            frames(20, 0.05f);
            EXPECT_TRUE(s->inPosition);
        }
        engine().destroyImmediate(&tile);
    }
}

// From RIGHT at 90° clockwise to FRONT is 270°, three quarters of 0.3 s each, so 0.9 s. The turn
// must still be running about 0.85 s after it began and be over at 0.95 s.
TEST_F(TimedTrapsTest, AThreeQuarterTurnTakesThreeRotationTimesAndEndsFacingTheNextDirection) {
    GameObject& tile = standTile({Dir::RIGHT, Dir::FRONT});
    tile.setActive(true);
    auto* s = tile.getComponent<WeaponStand>();
    s->stand = tile.transform().find("Model/AxeStand")->gameObject().handle();
    s->UpdateStandDirection();
    EXPECT_NEAR(yaw(*s), 90, 1e-3f);
    EXPECT_FLOAT_EQ(s->rotationTime, 0.3f);

    const float dt = 0.01f;
    seconds(2.0f + dt, dt);  // the rest is over: the turn begins
    EXPECT_FALSE(s->inPosition);
    seconds(0.85f, dt);
    EXPECT_FALSE(s->inPosition);
    seconds(0.1f, dt);
    EXPECT_TRUE(s->inPosition);
    EXPECT_NEAR(yaw(*s), 0, 1e-2f);
}

TEST_F(TimedTrapsTest, AStandOffScreenHoldsItsRestAndAOneDirectionStandRestartsItsRest) {
    GameObject& tile = standTile({Dir::FRONT});
    tile.setActive(true);
    auto* s = tile.getComponent<WeaponStand>();
    s->OnBecameInvisible();
    seconds(5);
    EXPECT_FLOAT_EQ(s->currentTimeInPosition, 0);
    s->OnBecameVisible();
    seconds(1.99f, 0.01f);
    EXPECT_TRUE(s->inPosition);
    frames(2, 0.01f);  // one frame out of its rest, then a new rest
    frames(1, 0.01f);
    EXPECT_TRUE(s->inPosition);
    // inPosition alone would also hold for a rest that never ended; the small timer shows that a
    // new one has begun.
    EXPECT_LT(s->currentTimeInPosition, 0.05f);
    EXPECT_EQ(s->standCycleIndex, 0);
}

class ChoppingBlockTest : public TimedTrapsTest {
protected:
    // Adds the handle and the component before activation, so the block wakes with its parts and
    // its starting axe state. The one frame lets it start, which puts the clock at 0.01 s on
    // return.
    Brix::ChoppingBlock& block(bool axeDown = false) {
        GameObject& tile = standTile({Dir::FRONT});
        engine().createObject("AxeHandle", &tile.transform().find("Model/AxeStand")->gameObject());
        auto& b = tile.addComponent<Brix::ChoppingBlock>();
        b.axeDown = axeDown;
        tile.setActive(true);
        frames(1, 0.01f);
        return b;
    }
};

TEST_F(ChoppingBlockTest, TheAxeDropsAtAThirdOfEachRestAndRisesAtTwoThirds) {
    Brix::ChoppingBlock& b = block();
    ASSERT_TRUE(b.weaponStand);
    ASSERT_TRUE(b.axeHandle);
    struct Sample {
        float at;
        bool down;
    };
    // Rest of 2 s: down at 0.66 s, up at 1.34 s; the next rest starts after 2 s.
    const Sample samples[] = {{0.6f, false}, {0.7f, true},  {1.3f, true},
                              {1.4f, false}, {2.6f, false}, {2.75f, true}};
    // block() has already run one frame of 0.01 s. Each step below covers just the difference to
    // the next sample, so the times count from activation.
    float now = 0.01f;
    for (const auto& s : samples) {
        // The next rest repeats the pattern: 2.6 s is about 0.6 s into it, before the drop, and
        // 2.75 s is after it.
        seconds(s.at - now, 0.01f);
        now = s.at;
        EXPECT_EQ(b.axeDown, s.down) << "at " << s.at;
    }
    // The swing lasts half a rotation time and ends at 90°.
    seconds(0.2f, 0.01f);
    EXPECT_NEAR(b.axeHandle->transform().localEulerAngles().y, 90, 1e-2f);
}

TEST_F(ChoppingBlockTest, AnAxeThatStartsDownBeginsHalfWayThroughTheFirstRest) {
    Brix::ChoppingBlock& b = block(true);
    EXPECT_NEAR(b.axeHandle->transform().localEulerAngles().y, 90, 1e-3f);
    // Half of the 2 s rest plus the frame run by block() gives 1.01 s. From there 0.3 s leads to
    // 1.31 s, just before the rise, and 0.05 s more to 1.36 s, just after it.
    EXPECT_NEAR(b.weaponStand->currentTimeInPosition, 1.01f, 0.02f);
    seconds(0.3f, 0.01f);
    EXPECT_TRUE(b.axeDown);
    seconds(0.05f, 0.01f);
    EXPECT_FALSE(b.axeDown);  // up at 1.34 s of the rest
}

TEST_F(ChoppingBlockTest, TheAxeKeepsItsTimerWhenTheStandIsOffScreen) {
    Brix::ChoppingBlock& b = block();
    b.weaponStand->OnBecameInvisible();
    // Together with block()'s frame this is 0.71 s, past the drop at a third of 2 s.
    seconds(0.7f, 0.01f);
    EXPECT_TRUE(b.axeDown);  // the stand rests off screen, so the axe's own clock still runs
}

// Some parts are first needed when the trap is seen or switched on, so those entries also make
// that call; the others warn after being added. Each text is matched as a piece of the message,
// and quoted names are those of the child looked for.
TEST_F(TimedTrapsTest, PartsMissingFromTheModelAreSkippedWithAWarning) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        const char* warning;
    };
    const Case cases[] = {
        {"chopping block", [](GameObject& g) { g.addComponent<Brix::ChoppingBlock>(); }, "Chopping block"},
        {"spikes", [](GameObject& g) { g.addComponent<Brix::Spikes>().OnBecameVisible(); }, "no spike part"},
        {"fire", [](GameObject& g) { g.addComponent<Brix::FireTile>().OnBecameVisible(); }, "no flames"},
        {"door", [](GameObject& g) { g.addComponent<Brix::Door>().SwitchOn(); }, "\"Door\""},
        {"button", [](GameObject& g) { g.addComponent<Brix::ButtonTile>().SwitchOn(); }, "\"Button\""},
        {"platform", [](GameObject& g) { g.addComponent<Brix::MovingPlatform>(); }, "\"Base\""},
        {"spawner", [](GameObject& g) { g.addComponent<Brix::EnemySpawnPoint>(); }, "\"ES_Top\""},
        {"shooter", [](GameObject& g) { g.addComponent<Brix::Shooter>(); }, "Shooter"},
        {"slime", [](GameObject& g) { g.addComponent<Brix::Slime>(); }, "no BrixAIController"},
    };
    // A spawner without a player makes nothing, so one is present to keep that from being the
    // reason it stays idle.
    player(3, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        engine::LogCapture log;
        GameObject& bare = engine().createObject(std::string("Bare ") + c.name, &pattern());
        c.add(bare);
        // Longer than the 2 s that spikes and fire wait, so their first change also runs without
        // the part.
        seconds(3);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        engine().destroyImmediate(&bare);
    }
}

}  // namespace
}  // namespace tiletest
