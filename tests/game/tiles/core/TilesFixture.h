#pragma once
// A small floor built in code for the tile-game tests: a portrait scene on a 1080 × 1920 screen, a camera
// looking straight down (world +z is screen up, +x screen right), the hub and the pool, and a pattern of
// tiles of two units with the characters standing half a unit above them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "support/EngineTest.h"

namespace Brix::testing_support {

inline constexpr int kGroundLayer = 8;
inline constexpr int kPlayerLayer = 9;
inline constexpr int kBarrierLayer = 11;
inline constexpr float kCell = 2.0f;
inline constexpr float kStand = 0.5f;
/// A frame of 1/16 s: with a step time of 0.5 s a step advances by exactly 1/8 per frame.
inline constexpr float kFrame = 1.0f / 16.0f;

class TilesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        PatternSettings::tiledSize = kCell;
        PatternSettings::playerYOffset = kStand;
        BrixCharacterController::flipVerticalInput = false;
        BrixCharacterController::flipHorizontalInput = false;
        // A phone held sideways: the portrait scene turns it to 1080 × 1920.
        setScreenSize(1920, 1080);
    }
    void TearDown() override {
        EngineTest::TearDown();
        BrixCharacterController::flipVerticalInput = false;
        BrixCharacterController::flipHorizontalInput = false;
    }

    /// Starts a scene with the camera and, if asked, the hub and the pool; then an empty pattern.
    void startFloor(bool withHub = true, bool withPool = true) {
        std::string objects =
            R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
                "components": [{"type": "Camera"}]})";
        if (withHub) objects += R"(, {"name": "Hub", "components": [{"type": "BrixManager"}]})";
        if (withPool) objects += R"(, {"name": "Pool", "components": [{"type": "BrixObjectPool"}]})";
        writeScene("Floor", R"({"orientation": "portrait", "objects": [)" + objects + "]}");
        ASSERT_TRUE(start("Floor"));
        pattern = &engine().createObject("Pattern");
    }

    static engine::Vector3 cellPosition(int x, int z) { return {x * kCell, 0, z * kCell}; }

    /// A tile whose model carries a ground collider of that tag.
    engine::GameObject& tile(int x, int z, const std::string& tag = "Untagged") {
        auto& t = engine().createObject("Tile_" + std::to_string(x) + "_" + std::to_string(z), pattern);
        t.transform().setLocalPosition(cellPosition(x, z));
        auto& model = engine().createObject("Model", &t);
        auto& ground = engine().createObject("Ground", &model);
        ground.setTag(tag);
        ground.setLayer(kGroundLayer);
        ground.addComponent<engine::BoxCollider>().setSize({kCell, 0.2f, kCell});
        ground.addComponent<GroundCollider>();
        t.addComponent<LevelTiles>();
        return t;
    }
    GroundCollider& groundOf(engine::GameObject& t) {
        return *t.getComponentInChildren<GroundCollider>(true);
    }

    template <class C = BrixCharacterController>
    C& character(int x, int z, const std::string& name = "Hero") {
        auto& go = engine().createObject(name);
        go.setTag("Player");
        go.setLayer(kPlayerLayer);
        go.transform().setPosition(cellPosition(x, z) + engine::Vector3(0, kStand, 0));
        go.addComponent<engine::BoxCollider>().setSize({0.8f, 0.8f, 0.8f});
        go.addComponent<engine::Rigidbody>().setKinematic(true);
        auto& c = go.addComponent<C>();
        c.groundLayerMask.value = 1u << kGroundLayer;
        c.barrierLayerMask.value = 1u << kBarrierLayer;
        c.moveTime = 0.5f;
        return c;
    }

    void frames(int n) { engine().runFrames(n, kFrame); }
    /// Frames until the character is idle again (at most `limit`).
    int framesUntilIdle(BrixCharacterController& c, int limit = 200) {
        engine::Handle<BrixCharacterController> h(&c);
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (!h || h->idle) return i;
        }
        return -1;
    }
    /// The cell (x, z) the character stands over.
    static std::pair<int, int> cellOf(const BrixCharacterController& c) {
        const engine::Vector3 p = c.transform().position();
        return {static_cast<int>(std::lround(p.x / kCell)), static_cast<int>(std::lround(p.z / kCell))};
    }

    engine::GameObject* pattern = nullptr;
};

}  // namespace Brix::testing_support
