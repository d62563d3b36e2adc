#pragma once
// A small grid world for the tile tests: an empty scene, one pattern object, floor tiles with
// their ground, walls on the barrier layer, a player and enemies that stand on the ground.
// Cells are 2 units, characters stand 1 unit above their tile.
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "support/EngineTest.h"

namespace tiletest {

using engine::GameObject;
using engine::Vector3;

class TileWorld : public testsupport::EngineTest {
protected:
    static constexpr int kGround = 8;
    static constexpr int kBarrier = 11;
    static constexpr int kCharacters = 9;
    static constexpr float u = 2;
    static constexpr float yOff = 1;

    void SetUp() override {
        savedSize_ = Brix::PatternSettings::tiledSize;
        savedOffset_ = Brix::PatternSettings::playerYOffset;
        writeAsset(
            "XML/patternSettings.xml",
            "<PatternSettingsContainer><patternPath>tiles/patterns</patternPath><tiledSize>2</tiledSize>"
            "<gridX>5</gridX><playerYOffset>1</playerYOffset></PatternSettingsContainer>");
        writeScene("Empty", R"({"objects": []})");
        restart();
    }
    /// A fresh engine on the empty scene.
    void restart() {
        pattern_ = nullptr;
        resetEngine();
        ASSERT_TRUE(start("Empty"));
        ASSERT_EQ(Brix::PatternSettings::tiledSize, u);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Brix::PatternSettings::tiledSize = savedSize_;
        Brix::PatternSettings::playerYOffset = savedOffset_;
        Brix::BrixCharacterController::flipHorizontalInput = false;
        Brix::BrixCharacterController::flipVerticalInput = false;
    }

    static Vector3 cell(int x, int z, float y = 0) { return Vector3(x * u, y, z * u); }

    GameObject& pattern() {
        if (!pattern_) pattern_ = &engine().createObject("Pattern");
        return *pattern_;
    }

    /// A solid box on a layer, as a child of `parent`.
    GameObject& box(GameObject& parent, const std::string& name, Vector3 size, Vector3 centre, int layer) {
        GameObject& go = engine().createObject(name, &parent);
        go.setLayer(layer);
        auto& c = go.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.setCenter(centre);
        return go;
    }

    /// Ground whose top is at the object's height.
    Brix::GroundCollider& ground(GameObject& parent, const std::string& name,
                                 const std::string& tag = "Untagged") {
        GameObject& g = box(parent, name, Vector3(u, 0.5f, u), Vector3(0, -0.25f, 0), kGround);
        g.setTag(tag);
        return g.addComponent<Brix::GroundCollider>();
    }

    /// A plain floor tile at a cell of the pattern; its ground is its model.
    GameObject& floorTile(int x, int z, const std::string& tag = "Untagged") {
        GameObject& tile =
            engine().createObject("Tile " + std::to_string(x) + "," + std::to_string(z), &pattern());
        tile.transform().setLocalPosition(cell(x, z));
        ground(tile, "Floor", tag);
        tile.addComponent<Brix::LevelTiles>();
        return tile;
    }
    void floorGrid(int x0, int x1, int z0, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) floorTile(x, z);
    }
    GameObject& wall(int x, int z) {
        GameObject& w = box(pattern(), "Wall", Vector3(u, 2, u), Vector3(0, 1, 0), kBarrier);
        w.transform().setLocalPosition(cell(x, z));
        return w;
    }
    GameObject& player(int x, int z) {
        GameObject& p = engine().createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(cell(x, z, yOff));
        return p;
    }

    /// Configures a character's collider, masks and offsets as the character templates do.
    template <class C>
    C& character(GameObject& go) {
        go.setLayer(kCharacters);
        go.addComponent<engine::BoxCollider>().setSize(Vector3(0.8f));
        auto& c = go.addComponent<C>();
        c.barrierLayerMask.value = 1u << kBarrier;
        c.groundLayerMask.value = 1u << kGround;
        c.groundOffset = Vector3(0, -0.5f, 0);
        return c;
    }
    /// An active enemy at a cell; it finds its ground when it starts (after the next frame).
    Brix::BrixAIController& enemy(int x, int z, Brix::TargetType type = Brix::TargetType::Type1) {
        GameObject& go = engine().createObject("Enemy");
        go.setActive(false);
        go.transform().setPosition(cell(x, z, yOff));
        auto& ai = character<Brix::BrixAIController>(go);
        ai.targetType = type;
        ai.activate = true;
        go.setActive(true);
        return ai;
    }

    void frames(int n, float dt = 1.0f / 60) { engine().runFrames(n, dt); }
    void seconds(float s, float dt = 1.0f / 60) { engine().runFor(s, dt); }

private:
    GameObject* pattern_ = nullptr;
    float savedSize_ = 0;
    float savedOffset_ = 0;
};

}  // namespace tiletest
