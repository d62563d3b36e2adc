/*
 * Runs doors, buttons, moving platforms and sliding tiles through their actions and reads
 * positions, turns, materials and pushes back from them. Each tile is built inactive, with bare
 * named objects in place of real model parts, so that a test can set its fields first. Activating
 * it starts it, and a frame is run before its parts or its pose are looked at. TileWorld supplies
 * the parent pattern and the stepping by frames or seconds.
 */
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/MovingPlatform.h"
#include "game/tiles/objects/SlidingGroundCorner.h"
#include "game/tiles/objects/SlidingGroundStraight.h"
#include "game/tiles/objects/TileWorld.h"

namespace tiletest {
namespace {

class DoorsAndPlatformsTest : public TileWorld {
protected:
    /// A tile whose model (child 0) holds the named parts; the tile behaviour is added inactive so
    /// that its values can be set before it starts.
    template <class T>
    T& tileWithParts(const std::string& name, const std::vector<std::string>& parts) {
        GameObject& tile = engine().createObject(name, &pattern());
        tile.setActive(false);
        GameObject& model = engine().createObject("Model", &tile);
        for (const auto& p : parts) engine().createObject(p, &model);
        return tile.addComponent<T>();
    }
    // Returns a door that has already started, with its part where it was created; the tests raise
    // the part afterwards to give the door some height to sink from.
    Brix::Door& door(const std::string& name) {
        auto& d = tileWithParts<Brix::Door>(name, {"Door"});
        d.gameObject().setActive(true);
        frames(1);
        return d;
    }
    static float doorY(const Brix::Door& d) { return d.door->transform().localPosition().y; }
};

TEST_F(DoorsAndPlatformsTest, AButtonOpensEveryWiredDoorOnTheFirstLandingOnly) {
    Brix::Door& a = door("DoorA");
    Brix::Door& b = door("DoorB");
    a.door->transform().setLocalPosition(Vector3(0, 2, 0));
    b.door->transform().setLocalPosition(Vector3(0, 2, 0));
    auto on = std::make_shared<engine::Material>();
    auto off = std::make_shared<engine::Material>();
    auto& button = tileWithParts<Brix::ButtonTile>("Button", {"Button"});
    button.onMaterial = on;
    button.offMaterial = off;
    GameObject& plain = engine().createObject("NotASwitch", &pattern());
    // The object that is no switch stands between the two doors, so door B opens only if the
    // button warns about it and carries on down the list.
    button.switchConnectedTiles = {&a.gameObject(), &plain, &b.gameObject()};
    button.gameObject().setActive(true);
    frames(1);
    // Added after the button has started, so the material checks hold only if the button finds the
    // renderer later than its start.
    auto& mesh = button.button->addComponent<engine::MeshRenderer>();

    engine::LogCapture log;
    button.SwitchOn();
    EXPECT_TRUE(button.switchedOn);
    EXPECT_EQ(mesh.sharedMaterial(), on);
    EXPECT_TRUE(a.doorOpened);
    EXPECT_TRUE(b.doorOpened);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "NotASwitch"));
    seconds(1);
    EXPECT_NEAR(doorY(a), 0, 1e-6f);
    EXPECT_NEAR(doorY(b), 0, 1e-6f);

    // Doors closed again (a disable puts them back up), the button pressed again: nothing opens.
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    EXPECT_FALSE(a.doorOpened);
    // 2 is the height the test gave the part after the door had started.
    EXPECT_FLOAT_EQ(doorY(a), 2);
    // The button is still on from the first press, so this one does not reach door A, which stays
    // up.
    button.SwitchOn();
    seconds(1);
    EXPECT_FLOAT_EQ(doorY(a), 2);

    // A disabled button is off again, in its off look.
    button.gameObject().setActive(false);
    EXPECT_FALSE(button.switchedOn);
    EXPECT_EQ(mesh.sharedMaterial(), off);
}

TEST_F(DoorsAndPlatformsTest, ADoorSwitchedOnTwiceSinksOnceFromWhereverItStood) {
    Brix::Door& d = door("Door");
    d.door->transform().setLocalPosition(Vector3(0, 3, 0));
    d.SwitchOn();
    // Long enough to catch the door between 3 and 0, so that the second SwitchOn meets a sink
    // already under way.
    seconds(0.1f);
    const float part = doorY(d);
    EXPECT_LT(part, 3);
    EXPECT_GT(part, 0);
    d.SwitchOn();
    seconds(1);
    // The second call must not carry the door past 0.
    EXPECT_FLOAT_EQ(doorY(d), 0);
}

TEST_F(DoorsAndPlatformsTest, APlatformShuttlesBetweenItsEndsRestingAtEach) {
    auto& p = tileWithParts<Brix::MovingPlatform>("Platform", {"Base", "Rail", "AudioSource"});
    p.positiveMoves = 2;
    p.negativeMoves = 1;
    p.gameObject().setActive(true);
    frames(1, 0.01f);
    ASSERT_TRUE(p.platform);
    const engine::Transform& rail = p.rail->transform();
    EXPECT_FLOAT_EQ(rail.localScale().x, 400);
    // The rail is centred between the two ends: 2 cells one way and 1 the other put its middle at
    // (2 - 1) / 2 = 0.5 of a cell.
    EXPECT_FLOAT_EQ(rail.localPosition().x, 0.5f * u);

    auto x = [&] { return p.platform->transform().localPosition().x; };
    // 4 units at 4 per second, rest 0.3 s, 6 units back, rest, 6 units out again.
    struct Sample {
        float at, x;
    };
    // A cell is 2 units, so the ends are at 4 and -2. The platform moves from 0 to 1 s, 1.3 to 2.8
    // s and 3.1 to 4.6 s. At 2.05 s it is 0.75 s into its way back, 3 units from 4, hence 1.
    const Sample samples[] = {{0.5f, 2},   {1.05f, 4},  {1.25f, 4}, {2.05f, 1},
                              {2.85f, -2}, {3.05f, -2}, {3.85f, 1}, {4.65f, 4}};
    // The frame that started the platform already counts. Sample times are absolute, so each round
    // runs only the difference from the last one.
    float now = 0.01f;
    for (const auto& s : samples) {
        seconds(s.at - now, 0.01f);
        now = s.at;
        // One step of 0.01 s moves the platform 0.04, so the tolerance allows about one frame of
        // lag at each sample.
        EXPECT_NEAR(x(), s.x, 0.05f) << "at " << s.at;
    }
}

TEST_F(DoorsAndPlatformsTest, AVerticalPlatformTurnsItsTileAndOneWithoutTravelStaysWithoutHanging) {
    auto& vertical = tileWithParts<Brix::MovingPlatform>("Vertical", {"Base"});
    vertical.movingDirection = Brix::MovingPlatform::Direction::Vertical;
    vertical.gameObject().setActive(true);
    auto& still = tileWithParts<Brix::MovingPlatform>("Still", {"Base"});
    // With no travel and no rest, the next turn is due as soon as the last is done; this is the
    // case that could keep turning inside a single frame.
    still.platformChangeDelay = 0;
    still.gameObject().setActive(true);
    frames(1);
    EXPECT_NEAR(vertical.transform().localEulerAngles().y, 90, 1e-3f);
    // Both counts 0: no travel, yet the platform keeps turning round, and never within one frame.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(still.platform->transform().localPosition().x, 0);
    }
    // Asked of the platform that kept its own delay, whose next turn is still waiting at this
    // moment.
    EXPECT_TRUE(vertical.isInvoking("ChangePlatformDirection"));
}

TEST_F(DoorsAndPlatformsTest, SlidingTilesTurnMirrorAndPushAsTheirDirectionSays) {
    using S = Brix::SlidingGroundStraight::SlidingDirection;
    using C = Brix::SlidingGroundCorner::CornerDirection;
    // The direction is held as an int so that both enums can share one table type and one check.
    struct Row {
        int direction;
        float yaw;
        Vector3 scale;
        int h, v;
    };
    // The push goes the way the tile faces: yaw 0 faces +z and gives v = 1, yaw 90 faces +x and
    // gives h = 1.
    const Row straight[] = {{int(S::TOP_BOTTOM), 180, Vector3(1), 0, -1},
                            {int(S::BOTTOM_TOP), 0, Vector3(1), 0, 1},
                            {int(S::LEFT_RIGHT), 90, Vector3(1), 1, 0},
                            {int(S::RIGHT_LEFT), -90, Vector3(1), -1, 0}};
    // The push follows the second word of the direction: TOP_LEFT gives h = -1, LEFT_TOP gives v =
    // 1. Corners that push sideways are only mirrored, on x, z or both; those that push along z
    // are also turned a quarter.
    const Row corner[] = {{int(C::TOP_LEFT), 0, Vector3(1, 1, 1), -1, 0},
                          {int(C::TOP_RIGHT), 0, Vector3(-1, 1, 1), 1, 0},
                          {int(C::BOTTOM_LEFT), 0, Vector3(1, 1, -1), -1, 0},
                          {int(C::BOTTOM_RIGHT), 0, Vector3(-1, 1, -1), 1, 0},
                          {int(C::LEFT_TOP), -90, Vector3(-1, 1, 1), 0, 1},
                          {int(C::LEFT_BOTTOM), 90, Vector3(-1, 1, -1), 0, -1},
                          {int(C::RIGHT_TOP), 90, Vector3(1, 1, 1), 0, 1},
                          {int(C::RIGHT_BOTTOM), -90, Vector3(1, 1, -1), 0, -1}};
    // Set the direction before calling this: the tile is activated here, and it takes its turn and
    // scale from the direction it has then.
    auto check = [&](Brix::SlidingGround& tile, const Row& r) {
        SCOPED_TRACE(r.direction);
        tile.gameObject().setActive(true);
        frames(1);
        const engine::Transform& t = tile.transform();
        // The yaw is read back through the direction the tile's +z faces.
        const Vector3 f = t.localRotation() * Vector3(0, 0, 1);
        const float yaw = engine::math::signedAngle(Vector3(0, 0, 1), f, Vector3(0, 1, 0));
        // Compares angles modulo a full turn: a half turn may read back as -180, and -180 - 180 =
        // -360 leaves a remainder of 0.
        EXPECT_NEAR(std::remainder(yaw - r.yaw, 360.0f), 0, 1e-2f);
        EXPECT_EQ(t.localScale(), r.scale);
        EXPECT_EQ(tile.GetHorizontal(), r.h);
        EXPECT_EQ(tile.GetVertical(), r.v);
        EXPECT_FLOAT_EQ(tile.GetMoveSpeed(), 0.35f);
    };
    for (const Row& r : straight) {
        auto& tile = tileWithParts<Brix::SlidingGroundStraight>("Straight", {});
        tile.currentDirection = static_cast<S>(r.direction);
        check(tile, r);
    }
    for (const Row& r : corner) {
        auto& tile = tileWithParts<Brix::SlidingGroundCorner>("Corner", {});
        tile.currentDirection = static_cast<C>(r.direction);
        check(tile, r);
    }
}

}  // namespace
}  // namespace tiletest
