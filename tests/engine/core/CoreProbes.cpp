/*
 * Keeps one shared list of strings that the test behaviours append to as the engine calls them,
 * with readers that filter it by object. A Probe call goes through note, which adds
 * "<object>.<call>", and then runs the callback for that call if there is one and it is set; Echo
 * and Keeper put their class name in between. The registrations at the end let scene data set
 * fields and call operations by name. The list grows until a test or its fixture clears it.
 */
#include "CoreProbes.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace coretest {

using namespace engine;

std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// The dot is part of the prefix, so asking for "A" leaves out "A1.Awake", while "Many.Echo.Ping"
// comes back as "Echo.Ping".
std::vector<std::string> callsOf(std::string_view object) {
    const std::string prefix = std::string(object) + ".";
    std::vector<std::string> out;
    for (const auto& c : calls())
        if (c.starts_with(prefix)) out.push_back(c.substr(prefix.size()));
    return out;
}

std::vector<std::string> lifecycleOf(std::string_view object) {
    auto out = callsOf(object);
    std::erase_if(
        out, [](const std::string& c) { return c == "FixedUpdate" || c == "Update" || c == "LateUpdate"; });
    return out;
}

// Compares whole entries, so "Ping" does not count "Echo.Ping".
int countOf(std::string_view object, std::string_view call) {
    const auto c = callsOf(object);
    return static_cast<int>(std::count(c.begin(), c.end(), std::string(call)));
}

void Probe::note(std::string_view what) { calls().push_back(gameObject().name() + "." + std::string(what)); }

void Probe::Awake() {
    // Noted before the callbacks run, so whatever they cause is listed after this Awake.
    note("Awake");
    if (anyAwake) anyAwake(*this);
    if (awake) awake(*this);
}
void Probe::OnEnable() { note("OnEnable"); }
void Probe::Start() {
    note("Start");
    if (start) start(*this);
}
void Probe::FixedUpdate() {
    note("FixedUpdate");
    if (fixedUpdate) fixedUpdate(*this);
}
void Probe::Update() {
    note("Update");
    if (update) update(*this);
}
void Probe::LateUpdate() {
    note("LateUpdate");
    if (lateUpdate) lateUpdate(*this);
}
void Probe::OnDisable() { note("OnDisable"); }
void Probe::OnDestroy() {
    note("OnDestroy");
    if (destroyed) destroyed(*this);
}

void Probe::Ping() { note("Ping"); }
void Probe::Tick() { note("Tick"); }
void Probe::Hit(int amount) {
    hits += amount;
    note(fmt::format("Hit({})", amount));
}
void Probe::Say(std::string text) { note("Say(" + text + ")"); }
// fmt prints the shortest form of a float, so 2.0f reads "Scale(2)".
void Probe::Scale(float factor) { note(fmt::format("Scale({})", factor)); }
void Probe::Move(Vector3 by) { note(fmt::format("Move({},{},{})", by.x, by.y, by.z)); }
void Probe::Take(GameObject* object) {
    note("Take(" + (object ? object->name() : std::string("null")) + ")");
}
void Probe::Flag(bool on) { note(on ? "Flag(true)" : "Flag(false)"); }

void Probe::Aim(int level, bool ended) { note(fmt::format("Aim({},{})", level, ended)); }

void Echo::Ping() { calls().push_back(gameObject().name() + ".Echo.Ping"); }

void Keeper::Awake() {
    // Recorded ahead of the claim, so the entry is there whatever the claim decides.
    calls().push_back(gameObject().name() + ".Keeper.Awake");
    SingleInstance<Keeper>::claim(*this, true);
}
void Keeper::Start() { calls().push_back(gameObject().name() + ".Keeper.Start"); }
void Keeper::OnDestroy() { SingleInstance<Keeper>::release(*this); }

// The names stand in the order of the enumerators, because a number in the data maps by position:
// 1 is Angry.
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry", "Asleep")

ENGINE_REGISTER_AT_START(Probe, "Probe") {
    t.field("hits", &Probe::hits);
    t.field("mood", &Probe::mood);
    t.field("speed", &Probe::speed);
    t.field("label", &Probe::label);
    t.field("other", &Probe::other);
    t.field("peer", &Probe::peer);
    t.field("list", &Probe::list);
    t.field("onHit", &Probe::onHit);
    t.field("onPing", &Probe::onPing);
    t.op("Ping", &Probe::Ping);
    t.op("Tick", &Probe::Tick);
    t.op("Hit", &Probe::Hit);
    t.op("Say", &Probe::Say);
    t.op("Scale", &Probe::Scale);
    t.op("Move", &Probe::Move);
    t.op("Take", &Probe::Take);
    t.op("Flag", &Probe::Flag);
    t.op("Aim", &Probe::Aim);
}

ENGINE_REGISTER_AT_START(Echo, "Echo") { t.op("Ping", &Echo::Ping); }

ENGINE_REGISTER_AT_START(Keeper, "Keeper") { t.field("serial", &Keeper::serial); }

// Two member pointers lead to a field inside part; the data still writes plain "count" and "ref".
ENGINE_REGISTER_AT_START(Holder, "Holder") {
    t.field("count", &Holder::part, &HeldPart::count);
    t.field("ref", &Holder::part, &HeldPart::ref);
}

}  // namespace coretest
