/*
 * Records what an animator reports, so that tests can compare it with what they expect.
 * TestRecorder hooks write to one journal shared by the whole program, while an EventProbe keeps
 * clip events in its own list. Rig builds the character that carries both the animator and the
 * probe.
 */
#include "AnimTestKit.h"

#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace engine::animtest {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

namespace {
// Label "A" entering "Idle" gives "A:enter Idle"; an empty state drops the space as well.
void note(const TestRecorder& r, const char* what, const std::string& state) {
    journal().push_back(r.label + ":" + what + (state.empty() ? "" : " " + state));
}
}  // namespace

void TestRecorder::OnStateEnter(Animator& a, const AnimatorStateInfo& i, int layer) {
    note(*this, "enter", stateName(a, i, layer));
}
void TestRecorder::OnStateUpdate(Animator& a, const AnimatorStateInfo& i, int layer) {
    ++updates;
    note(*this, "update", stateName(a, i, layer));
}
void TestRecorder::OnStateExit(Animator& a, const AnimatorStateInfo& i, int layer) {
    note(*this, "exit", stateName(a, i, layer));
}
// A hash cannot be turned back into a name, so it is compared with that of "Base".
void TestRecorder::OnStateMachineEnter(Animator&, int hash) {
    note(*this, hash == Animator::stringToHash("Base") ? "machine Base" : "machine ?", "");
}

ENGINE_REGISTER_STATE_HOOK_AT_START(TestRecorder, "TestRecorder") {
    t.field("label", &TestRecorder::label);
    t.field("threshold", &TestRecorder::threshold);
}

ENGINE_REGISTER_STATE_HOOK_AT_START(TestSwapper, "TestSwapper") { t.field("to", &TestSwapper::to); }

void EventProbe::Step(int n) {
    const Animator* a = gameObject().getComponent<Animator>();
    calls.push_back({"Step", n, a ? a->getCurrentAnimatorStateInfo(0).normalizedTime : -1});
}
// The -1 is fixed here, whereas in Step it means there is no animator on the object.
void EventProbe::Ping() { calls.push_back({"Ping", 0, -1}); }
// Destroys the probe along with its object, so a Rig's hero, anim and probe pointers must not be
// used afterwards.
void EventProbe::Vanish() { engine().destroyImmediate(&gameObject()); }

std::vector<int> EventProbe::stepArgs() const {
    std::vector<int> out;
    for (const auto& c : calls)
        if (c.operation == "Step") out.push_back(c.arg);
    return out;
}

ENGINE_REGISTER_AT_START(EventProbe, "EventProbe") {
    t.op("Step", &EventProbe::Step);
    t.op("Ping", &EventProbe::Ping);
    t.op("Vanish", &EventProbe::Vanish);
}

// Gives "" for hash 0 when no state matches, and "?" for an unknown hash, a missing controller or
// a layer past the end. Only the upper bound is checked, so layer must not be negative.
std::string stateName(const Animator& a, const AnimatorStateInfo& info, int layer) {
    if (!a.controller() || layer >= static_cast<int>(a.controller()->layers.size())) return "?";
    for (const auto& s : a.controller()->layers[layer].states)
        if (s.nameHash == info.shortNameHash) return s.name;
    return info.shortNameHash == 0 ? "" : "?";
}

// Works without an engine too, passing null for the assets. The parse accepts comments in the
// text.
std::shared_ptr<const AnimatorController> controllerFrom(const std::string& json) {
    try {
        return AnimatorController::fromJson(nlohmann::json::parse(json, nullptr, true, true),
                                            "inline.controller.json",
                                            Engine::currentOrNull() ? &Engine::current().assets() : nullptr);
    } catch (const DataError& e) {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

Rig::Rig(const std::string& controllerPath) {
    // Cleared before the first frame runs, so that frame's entries are there for the test to read.
    journal().clear();
    hero = &engine.createObject("Hero");
    body = &engine.createObject("Body", hero).transform();
    arm = &engine.createObject("ArmL", &body->gameObject()).transform();
    head = &engine.createObject("Head", &body->gameObject()).transform();
    anim = &hero->addComponent<Animator>();
    probe = &hero->addComponent<EventProbe>();
    // An empty path leaves the animator without a controller and runs no frame.
    if (!controllerPath.empty()) {
        auto c = engine.assets().load<AnimatorController>(controllerPath);
        EXPECT_TRUE(c) << controllerPath;
        anim->setController(c);
        // The first frame enters the default states and shows their start.
        frames(1);
    }
}

Rig::~Rig() { journal().clear(); }

}  // namespace engine::animtest
