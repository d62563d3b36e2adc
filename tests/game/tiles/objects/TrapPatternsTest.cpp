// The shipped patterns as built from their text grids: each builds without a warning, charges the
// enemies its lifts keep alive, and wires its buttons to doors of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/patterns/Pattern.h"

namespace tiletest {
namespace {

TEST(TrapPatternsTest, EachPatternBuildsCleanChargesItsEnemiesAndWiresItsButtonsToItsDoors) {
    engine::Engine engine;
    ASSERT_TRUE(engine.loadSceneNow("TestScene"));
    engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
    engine.createObject("Player").setTag("Player");
    const auto paths = engine.assets().list("tiles/patterns", ".pattern.txt");
    ASSERT_FALSE(paths.empty());
    int withEnemies = 0, withButtons = 0;
    float x = 0;
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        auto tpl = engine.assets().load<engine::Template>(path);
        ASSERT_TRUE(tpl);
        engine::GameObject* root = engine.instantiate(*tpl, engine::Vector3(x += 20, 0, 0), engine::Quaternion(1, 0, 0, 0));
        ASSERT_NE(root, nullptr);
        engine.runFrames(2);
        for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;

        int lifts = 0;
        for (auto* s : root->getComponentsInChildren<Brix::EnemySpawnPoint>()) lifts += s->numberOfEnemiesToSpawn;
        auto* pattern = root->getComponent<Brix::Pattern>();
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->enemyCount, lifts);
        withEnemies += lifts > 0;

        for (auto* button : root->getComponentsInChildren<Brix::ButtonTile>()) {
            ++withButtons;
            EXPECT_FALSE(button->switchConnectedTiles.empty());
            for (const auto& target : button->switchConnectedTiles) {
                ASSERT_TRUE(target);
                EXPECT_NE(target->getComponent<Brix::Door>(), nullptr) << target->path();
                EXPECT_TRUE(target->transform().isChildOf(root->transform())) << target->path();
            }
        }
    }
    EXPECT_GT(withEnemies, 0);
    EXPECT_GT(withButtons, 0);
}

}  // namespace
}  // namespace tiletest
