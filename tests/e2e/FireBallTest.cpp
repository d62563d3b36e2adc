// Level 6's fire-ball dragon as shipped: it spits a ball along its facing every few seconds, the
// ball flies level over the dragon standing below, and a dragon jumping into it is knocked back.
#include <gtest/gtest.h>

#include <memory>

#include "AppOptionsForTests.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/state/GameData.h"
#include "support/TempDir.h"

namespace {

using dragon::GameData;

constexpr const char* kBall = "DragonFireBall(Clone)";

class FireBallTest : public testing::Test {
protected:
    bool frame() { return app_->iterate(); }
    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
};

TEST_F(FireBallTest, TheDragonSpitsBallsThatFlyOverTheGroundAndKnockAJumperBack) {
    GameData::CurrentLevelNumber = 6;
    app::AppOptions o = e2etest::baseOptions(dir_, "Scene6");
    o.headless = true;
    o.scene = "Scene6";
    o.fixedDt = 1.0f / 60.0f;
    app_ = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(app_->setUp());
    engine::Engine& engine = *app_->engine();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(frame());
    engine.system<engine::UiSystem>().click("LevelUI/Canvas/PointPanel/StartButton");
    engine::GameObject* spitter = engine.find("Monsters/Toon Dragon 1");
    engine::GameObject* dragon = engine.findWithTag("Player");
    ASSERT_TRUE(spitter && dragon);
    // The dragon waits on the meadow below the spitter's ledge, in the balls' way.
    dragon->transform().setPosition({17, 0.05f, 0});

    engine::GameObject* ball = nullptr;
    for (int i = 0; i < 5 * 60 && !ball; ++i) {
        ASSERT_TRUE(frame());
        ball = engine.find(kBall);
    }
    ASSERT_TRUE(ball) << "a ball within the first seconds";
    const engine::Vector3 start = ball->transform().position();
    EXPECT_LT(start.x, spitter->transform().position().x) << "out of the jaw, ahead of the spitter";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(frame());
    ASSERT_TRUE(engine.find(kBall));
    EXPECT_LT(ball->transform().position().x, start.x - 1) << "it flies the way the spitter faces";
    EXPECT_NEAR(ball->transform().position().y, start.y, 0.05f) << "level, without gravity";

    // Over a dragon standing still it passes; a dragon that jumps into it is thrown back.
    auto* body = dragon->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    bool hit = false;
    float pushedX = 0;
    for (int i = 0; i < 4 * 60 && !hit; ++i) {
        engine::GameObject* b = engine.find(kBall);
        if (b && b->transform().position().x - dragon->transform().position().x < 1.5f &&
            dragon->transform().position().y < 0.5f) {
            dragon->transform().setPosition({17, b->transform().position().y - 0.6f, 0});  // mid-jump
            body->setVelocity({0, 0, 0});
        }
        ASSERT_TRUE(frame());
        if (body->velocity().x < -1) {
            hit = true;
            pushedX = body->velocity().x;
        }
    }
    EXPECT_TRUE(hit) << "the burst knocks the dragon back, velocity " << pushedX;
}

}  // namespace
