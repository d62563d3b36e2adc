#pragma once
// Shared pieces of the animation tests: a primitive character (Hero → Body → ArmL, Head), a hook
// that writes what it hears to a journal, and a component that records the clip events it gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace engine::animtest {

/// Every call a TestRecorder hook receives, as "label:what State" (the journal is shared).
std::vector<std::string>& journal();

class TestRecorder : public StateMachineBehaviour {
public:
    std::string label;
    float threshold = 0;
    int updates = 0;

    void OnStateEnter(Animator& a, const AnimatorStateInfo& i, int layer) override;
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& i, int layer) override;
    void OnStateExit(Animator& a, const AnimatorStateInfo& i, int layer) override;
    void OnStateMachineEnter(Animator& a, int hash) override;
};

/// Gives the animator another controller when its state is entered.
class TestSwapper : public StateMachineBehaviour {
public:
    std::shared_ptr<const AnimatorController> to;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.setController(to); }
};

/// Receives clip events by operation name and remembers them with the animator's playhead.
class EventProbe : public Component {
public:
    struct Call {
        std::string operation;
        int arg = 0;
        float normalizedTime = -1;  // layer 0 of the animator on the same object, if any
    };
    std::vector<Call> calls;
    void Step(int n);
    void Ping();
    void Vanish();
    std::vector<int> stepArgs() const;
};

/// The name of the state an info describes, looked up in the animator's controller.
std::string stateName(const Animator& a, const AnimatorStateInfo& info, int layer = 0);

/// A controller written inline, as a test shows it; fails the test if it does not load.
std::shared_ptr<const AnimatorController> controllerFrom(const std::string& json);

struct Rig {
    explicit Rig(const std::string& controllerPath = "anim/test/Character");
    ~Rig();

    Engine engine;
    GameObject* hero = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
    Transform* head = nullptr;
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;

    static constexpr float kDt = 0.05f;
    void frames(int n, float dt = kDt) { engine.runFrames(n, dt); }
    AnimatorStateInfo current(int layer = 0) const { return anim->getCurrentAnimatorStateInfo(layer); }
    AnimatorStateInfo next(int layer = 0) const { return anim->getNextAnimatorStateInfo(layer); }
    std::string currentName(int layer = 0) const { return stateName(*anim, current(layer), layer); }
};

/// Angle in degrees between two rotations.
inline float degreesBetween(const Quaternion& a, const Quaternion& b) { return math::angle(a, b); }

}  // namespace engine::animtest
