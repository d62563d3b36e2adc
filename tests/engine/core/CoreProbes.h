#pragma once
// Behaviours that write down what the engine did to them, shared by the core tests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/SingleInstance.h"
#include "support/EngineTest.h"

// Vectors print as numbers in test names and failures, not as bytes. In this header because every
// file of these tests that prints a vector must see the same printer.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace coretest {

/// Every call a probe saw, as "<object>.<call>", in order. Cleared by each test's fixture.
std::vector<std::string>& calls();
/// The calls of one object, without the "<object>." prefix.
std::vector<std::string> callsOf(std::string_view object);
/// As callsOf, leaving out the per-frame calls (FixedUpdate, Update, LateUpdate).
std::vector<std::string> lifecycleOf(std::string_view object);
int countOf(std::string_view object, std::string_view call);

/// Records every lifecycle call and operation; its fields cover the designer field kinds.
enum class Mood { Calm, Angry, Asleep };

class Probe : public engine::Behaviour {
public:
    int hits = 0;
    Mood mood = Mood::Calm;
    float speed = 0;
    std::string label;
    engine::Handle<engine::GameObject> other;
    engine::Handle<Probe> peer;
    std::vector<engine::Handle<engine::GameObject>> list;
    engine::IntEvent onHit;
    engine::VoidEvent onPing;

    /// Run by the matching lifecycle call, when set (a test's way to act inside a frame).
    std::function<void(Probe&)> awake, start, fixedUpdate, update, lateUpdate, destroyed;
    /// Run from the Awake of every probe (for probes a scene builds).
    static inline std::function<void(Probe&)> anyAwake;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Ping();
    void Tick();
    void Hit(int amount);
    void Say(std::string text);
    void Scale(float factor);
    void Move(engine::Vector3 by);
    void Take(engine::GameObject* object);
    void Flag(bool on);
    /// An operation of two arguments.
    void Aim(int level, bool ended);

    void note(std::string_view what);
};

/// Another class that has "Ping", for messages that reach several kinds of component.
class Echo : public engine::Behaviour {
public:
    void Ping();
};

/// A single-instance object that survives scene loads, the way managers are written.
class Keeper : public engine::Behaviour {
public:
    int serial = 0;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

/// A component whose designer fields sit in a part it holds, registered under its own names.
struct HeldPart {
    int count = 0;
    engine::Handle<engine::GameObject> ref;
};
class Holder : public engine::Behaviour {
public:
    HeldPart part;
};

/// An engine on a private asset folder, with the probes' record cleared.
class CoreTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        calls().clear();
        Probe::anyAwake = nullptr;
    }
    void TearDown() override {
        testsupport::EngineTest::TearDown();
        Probe::anyAwake = nullptr;
    }
    /// A new active object with a probe on it.
    Probe& addProbe(std::string name, engine::GameObject* parent = nullptr) {
        return engine().createObject(std::move(name), parent).addComponent<Probe>();
    }
};

}  // namespace coretest
