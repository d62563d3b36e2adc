#pragma once
// The player dragon template standing on a flat ground, in a level built in code: a level
// controller with a fire button, a main camera looking along +Z, and a game controller's buttons
// and stick to drive it. Frames are 1/60 s over the game's own assets and a fresh saved game.
#include <gtest/gtest.h>

#include "DragonFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/dragon/DragoFire.h"
#include "game/dragon/DragoMoveInput.h"
#include "game/dragon/DragonController.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon::testing_support {

inline constexpr int kGroundLayer = 8;
inline constexpr int kWaterLayer = 4;

class DragonRigTest : public DragonTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    enum Button { kFire = 1, kJump = 2, kGlide = 3 };

    void SetUp() override {
        DragonTest::SetUp();
        buildRig();
    }
    /// A fresh engine with a fresh rig and level flags, for tables of cases in one test.
    void rebuild() {
        engine::Time::setTimeScale(1);
        resetEngine();
        GameData::resetLevelFlags();
        buildRig();
    }
    void buildRig() {
        engine::Engine& e = engine();
        auto& cam = e.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 4, -8});
        cam.addComponent<engine::Camera>();
        ground = &slab("Ground", {0, -0.5f, 0}, {60, 1, 60});
        dragon = spawnDragon({0, 0.02f, 0});
        auto& levelObject = e.createObject("Level");
        auto& fireButtonObject = e.createObject("FireButton");
        fireButton = &fireButtonObject.addComponent<engine::TouchButtonControl>();
        level = &levelObject.addComponent<GameController>();
        level->FireButton = fireButton;
        settle();
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        DragonTest::TearDown();
    }

    /// A box on the ground layer.
    engine::GameObject& slab(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                             engine::Vector3 euler = engine::Vector3(0)) {
        auto& go = engine().createObject(name);
        go.setLayer(kGroundLayer);
        go.transform().setPosition(at);
        go.transform().setEulerAngles(euler);
        go.addComponent<engine::BoxCollider>().setSize(size);
        return go;
    }

    engine::GameObject* spawnDragon(engine::Vector3 at) {
        auto tpl = engine().assets().load<engine::Template>("dragon/PlayerDragon");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        engine::GameObject* d = engine().instantiate(*tpl, at, engine::Quaternion(1, 0, 0, 0));
        input = d->getComponent<DragoMoveInput>();
        drago = d->getComponent<DragonController>();
        body = d->getComponent<engine::Rigidbody>();
        anim = d->getComponent<engine::Animator>();
        fire = d->getComponent<DragoFire>();
        return d;
    }

    /// Lets the dragon come to rest on whatever is under it.
    void settle() { frames(30); }

    void press(int button) { engine::Input::source().setDeviceButton(button - 1, true); }
    void release(int button) { engine::Input::source().setDeviceButton(button - 1, false); }
    /// Down for one frame, up before the next.
    void tap(int button) {
        press(button);
        frames(1);
        release(button);
    }
    void stick(float x, float y) { engine::Input::source().setStick({x, y}); }

    float gravityY() const { return engine::Physics::gravity().y; }
    std::string baseState() const {
        const engine::AnimatorStateInfo s = anim->getCurrentAnimatorStateInfo(0);
        for (const auto& st : anim->controller()->layers[0].states)
            if (s.shortNameHash == st.nameHash) return st.name;
        return "?";
    }

    engine::GameObject* ground = nullptr;
    engine::GameObject* dragon = nullptr;
    DragoMoveInput* input = nullptr;
    DragonController* drago = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Animator* anim = nullptr;
    DragoFire* fire = nullptr;
    GameController* level = nullptr;
    engine::TouchButtonControl* fireButton = nullptr;
};

}  // namespace dragon::testing_support
