// What a turret's bolt meets, with the shipped layers, collision matrix and templates: it flies
// through the floor cells it crosses, fire and coins included, and stops at the first barrier or
// character in its way.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/Bullet.h"

namespace tiletest {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kCell = 2;
constexpr int kCells = 8;     // the floor runs from cell 0 to cell 7 along +z
constexpr int kInTheWay = 4;  // where a case puts its object
constexpr float kFloorTop = 0.5f;

constexpr int kWholeRange = -1;

struct BoltCase {
    const char* what;
    const char* inTheWay;   // a template, or null for a bare floor
    bool overAFloor;        // the cell keeps its floor tile (coins, characters); else it is the tile
    float standsAt;         // the object's height
    float height;           // of the bolt's centre above the floor's top
    const char* boltLayer;  // null: the template's
    int stopCell;           // the cell whose near side the bolt stops at, or kWholeRange
};
void PrintTo(const BoltCase& c, std::ostream* os) { *os << c.what; }

class BoltCollisions : public testing::TestWithParam<BoltCase> {
protected:
    void SetUp() override {
        savedSize_ = Brix::PatternSettings::tiledSize;
        ASSERT_TRUE(engine.loadSceneNow("TestScene"));
        Brix::PatternSettings::tiledSize = kCell;
        engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
    }
    void TearDown() override { Brix::PatternSettings::tiledSize = savedSize_; }
    GameObject& build(const std::string& path, Vector3 at) {
        auto tpl = engine.assets().load<engine::Template>(path);
        GameObject* go = tpl ? engine.instantiate(*tpl, at, engine::Quaternion(1, 0, 0, 0)) : nullptr;
        if (!go) throw std::runtime_error("no " + path);
        return *go;
    }
    static Vector3 cell(int z) { return Vector3(0, 0, z * kCell); }

    engine::Engine engine;
    float savedSize_ = 0;
};

TEST_P(BoltCollisions, PassesTheFloorAndStopsAtWhatStandsInTheWay) {
    const BoltCase c = GetParam();
    engine::LogCapture log;
    for (int z = 0; z < kCells; ++z)
        if (!c.inTheWay || c.overAFloor || z != kInTheWay) build("tiles/tiles/Floor", cell(z));
    if (c.inTheWay) build(c.inTheWay, cell(kInTheWay) + Vector3(0, c.standsAt, 0));
    engine.runFrames(2, 0.01f);  // the tiles take their models

    GameObject* shot = Brix::BrixObjectPool::instance()->SpawnObject(
        engine.assets().load<engine::Template>("tiles/traps/Bullet"));
    ASSERT_TRUE(shot);
    if (c.boltLayer) shot->setLayer(engine::Layers::nameToLayer(c.boltLayer));
    auto* bolt = shot->getComponent<Brix::Bullet>();
    bolt->maxDistanceInTiles = kCells - 1;
    bolt->moveSpeed = 5;
    shot->transform().setPosition(cell(0) + Vector3(0, kFloorTop + c.height, 0));
    shot->setActive(true);

    float reached = 0;
    for (int i = 0; i < 1000 && shot->activeInHierarchy(); ++i) {
        reached = shot->transform().position().z;
        engine.runFrames(1, 0.01f);
    }
    EXPECT_FALSE(shot->activeInHierarchy()) << "the bolt went back to the pool";
    if (c.stopCell == kWholeRange) {
        EXPECT_GT(reached, (kCells - 1) * kCell - 0.1f) << "it flew its whole range";
    } else {
        // Between a bolt's length before the cell's near side and the cell's middle.
        EXPECT_GT(reached, c.stopCell * kCell - kCell / 2 - 0.6f);
        EXPECT_LT(reached, c.stopCell * kCell + 0.2f);
    }
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

// Low bolts skim through the floor's boxes (their tops are at the floor's top): only the matrix
// keeps them apart, as the last case shows with the bolt moved to a layer without a list. The
// others fly at a turret's height, through a coin's box and into a standing character.
constexpr float kLow = 0.1f;
constexpr float kTurret = 0.55f;
INSTANTIATE_TEST_SUITE_P(
    ShippedTemplates, BoltCollisions,
    testing::Values(
        BoltCase{"over bare floor", nullptr, false, 0, kLow, nullptr, kWholeRange},
        BoltCase{"over fire", "tiles/traps/FireTileLit", false, 0, kLow, nullptr, kWholeRange},
        BoltCase{"through a coin", "tiles/tiles/Coin", true, 0, kTurret, nullptr, kWholeRange},
        BoltCase{"into a door", "tiles/traps/Door", false, 0, kTurret, nullptr, kInTheWay},
        BoltCase{"into the hero", "tiles/characters/Hero", true, kFloorTop, kTurret, nullptr, kInTheWay},
        BoltCase{"into an enemy", "tiles/enemies/EnemyChaser", true, kFloorTop, kTurret, nullptr, kInTheWay},
        BoltCase{"into a slime", "tiles/enemies/Slime", true, kFloorTop, kTurret, nullptr, kInTheWay},
        BoltCase{"a bolt on the default layer meets the floor", nullptr, false, 0, kLow, "Default", 0}),
    [](const auto& info) {
        std::string n = info.param.what;
        std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return n;
    });

}  // namespace
}  // namespace tiletest
