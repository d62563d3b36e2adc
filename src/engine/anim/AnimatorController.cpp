/*
 * Turns controller JSON into an AnimatorController whose cross-references are plain vector
 * indices, and registers that reader as an asset kind. fromJson drives the helpers from the top
 * down: parameters first, then for each layer its states, speed parameters, default state,
 * transitions and hooks, because later steps look up names that earlier ones stored. Names are
 * matched by their animatorHash. A `where` path grows on the way down, and the first problem found
 * throws a DataError carrying it, so a caller gets a complete controller or none.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

constexpr std::string_view kAnyState = "Any State";
constexpr std::string_view kExit = "Exit";

// Throws and does not return, so code after a failed check may rely on what was checked, such as
// an index not being negative.
[[noreturn]] void fail(const std::string& where, const std::string& problem) {
    throw DataError(where + ": " + problem);
}

// Whole numbers pass too, so 1 reads as 1.0. A quoted "1" fails, since nothing is converted from
// text.
float readNumber(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number");
    return j.get<float>();
}

bool readBool(const nlohmann::json& j, const std::string& where) {
    if (!j.is_boolean()) fail(where, "expected true or false");
    return j.get<bool>();
}

std::string readText(const nlohmann::json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a text");
    return j.get<std::string>();
}

// Refuses a key outside `known`, so a misspelt optional key such as "exittime" stops the load
// instead of quietly leaving the default in place. It also proves that j is an object, which the
// callers' key lookups need.
void checkKeys(const nlohmann::json& j, const std::string& where,
               std::initializer_list<std::string_view> known) {
    if (!j.is_object()) fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (auto k : known) ok = ok || it.key() == k;
        if (!ok) fail(where + "." + it.key(), "unknown key");
    }
}

AnimatorParameter readParameter(const nlohmann::json& j, const std::string& where) {
    checkKeys(j, where, {"name", "type", "default"});
    // operator[] on a const json object must not be given a missing key, so presence is tested
    // before the reads below.
    if (!j.contains("name") || !j.contains("type")) fail(where, "a parameter needs a name and a type");
    AnimatorParameter p;
    p.name = readText(j["name"], where + ".name");
    p.hash = animatorHash(p.name);
    const std::string type = readText(j["type"], where + ".type");
    if (type == "float")
        p.type = AnimatorParameterType::Float;
    else if (type == "int")
        p.type = AnimatorParameterType::Int;
    else if (type == "bool")
        p.type = AnimatorParameterType::Bool;
    else if (type == "trigger")
        p.type = AnimatorParameterType::Trigger;
    else
        fail(where + ".type", "type is \"trigger\", \"bool\", \"int\" or \"float\"");
    // Fills just the default that matches the type; the other two keep their zero values.
    if (auto it = j.find("default"); it != j.end()) {
        const std::string dw = where + ".default";
        switch (p.type) {
            case AnimatorParameterType::Float:
                p.defaultFloat = readNumber(*it, dw);
                break;
            case AnimatorParameterType::Int:
                // get<int>() would cut 1.5 down to 1 without complaint. The test goes by how the
                // number is written, so 2.0 fails as well.
                if (!it->is_number_integer()) fail(dw, "expected a whole number");
                p.defaultInt = it->get<int>();
                break;
            case AnimatorParameterType::Bool:
                p.defaultBool = readBool(*it, dw);
                break;
            case AnimatorParameterType::Trigger:
                fail(dw, "a trigger has no default");
        }
    }
    return p;
}

// Reads hook entries for a state or a layer. No live hook is kept: each entry pairs the registered
// type with the JSON values to build one from later.
std::vector<StateHookEntry> readHooks(const nlohmann::json& j, const std::string& where,
                                      const std::string& file) {
    if (!j.is_array()) fail(where, "expected a list of hooks");
    std::vector<StateHookEntry> out;
    // With no current engine the trial creation further down is skipped: type and field names are
    // still checked, but the values are not.
    Engine* engine = Engine::currentOrNull();
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string hw = where + "[" + std::to_string(i) + "]";
        const nlohmann::json& h = j[i];
        if (!h.is_object() || !h.contains("type") || !h["type"].is_string())
            fail(hw, "a hook is {\"type\": name, <field>: <value>...}");
        StateHookEntry entry;
        entry.type = StateHookRegistry::instance().find(h["type"].get<std::string>());
        if (!entry.type) fail(hw, "unknown state hook type '" + h["type"].get<std::string>() + "'");
        // "type" selects the hook type and is not one of its fields, so it is exempt from the
        // field check.
        for (auto it = h.begin(); it != h.end(); ++it)
            if (it.key() != "type" && !entry.type->findField(it.key()))
                fail(hw + "." + it.key(), "hook " + entry.type->name + " has no such field");
        // A copy under shared ownership, so the entry does not depend on the parsed document
        // staying alive.
        entry.values = std::make_shared<const nlohmann::json>(h);
        // Cuts off the file name, colon and space, as the load context gets the file separately.
        // With the 17-character file "a.controller.json", substr(19) turns "a.controller.json:
        // layers[0].hooks[1]" into "layers[0].hooks[1]". The min keeps substr from throwing if the
        // text were shorter.
        entry.where = hw.substr(std::min(hw.size(), file.size() + 2));
        // Values are read again for each animator; reading them once here reports a bad one now.
        if (engine) {
            LoadContext ctx(*engine, file);
            ctx.field = entry.where;
            entry.type->create(h, ctx);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// Resolves the parameter name to an index into c.parameters, so the controller's parameters must
// be complete before a condition is read.
AnimatorCondition readCondition(const nlohmann::json& j, const std::string& where,
                                const AnimatorController& c) {
    checkKeys(j, where, {"parameter", "mode", "threshold"});
    if (!j.contains("parameter") || !j.contains("mode"))
        fail(where, "a condition needs a parameter and a mode");
    AnimatorCondition cond;
    const std::string name = readText(j["parameter"], where + ".parameter");
    cond.parameter = c.findParameter(animatorHash(name));
    if (cond.parameter < 0) fail(where + ".parameter", "no parameter '" + name + "'");
    const std::string mode = readText(j["mode"], where + ".mode");
    if (mode == "If")
        cond.mode = ConditionMode::If;
    else if (mode == "IfNot")
        cond.mode = ConditionMode::IfNot;
    else if (mode == "Greater")
        cond.mode = ConditionMode::Greater;
    else if (mode == "Less")
        cond.mode = ConditionMode::Less;
    else if (mode == "Equals")
        cond.mode = ConditionMode::Equals;
    else if (mode == "NotEqual")
        cond.mode = ConditionMode::NotEqual;
    else
        fail(where + ".mode", "mode is If, IfNot, Greater, Less, Equals or NotEqual");
    const auto type = c.parameters[cond.parameter].type;
    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
    // The two flags must agree. An int with "If" gives flag false and flagMode true and fails; a
    // trigger with "If" gives true and true and passes.
    if (flag != flagMode)
        fail(where + ".mode", flag ? "'" + name + "' is a bool or trigger: use If or IfNot"
                                   : "'" + name + "' is a number: use Greater, Less, Equals or NotEqual");
    if (!flag) {
        if (!j.contains("threshold")) fail(where, "a number condition needs a threshold");
        cond.threshold = readNumber(j["threshold"], where + ".threshold");
    }
    return cond;
}

// Goes through the hash, so findState matches a short name or a full path: "Walk" and "Base.Walk"
// both find state Walk in layer Base.
int stateIndex(const AnimatorLayer& layer, const std::string& name, const std::string& where) {
    const int i = layer.findState(animatorHash(name));
    if (i < 0) fail(where, "no state '" + name + "' in layer '" + layer.name + "'");
    return i;
}

// Appends one transition to the layer and files its index under its source. The layer is not
// touched until every check has passed.
void readTransition(const nlohmann::json& j, const std::string& where, AnimatorLayer& layer,
                    const AnimatorController& c) {
    checkKeys(j, where,
              {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
               "canTransitionToSelf"});
    if (!j.contains("from") || !j.contains("to")) fail(where, "a transition needs a from and a to");
    AnimatorTransition t;
    const std::string from = readText(j["from"], where + ".from");
    const std::string to = readText(j["to"], where + ".to");
    t.from = from == kAnyState ? AnimatorTransition::kAnyState : stateIndex(layer, from, where + ".from");
    // "Any State" is special as a source and "Exit" as a target. The other way round they go to
    // stateIndex and fail, since readState refuses both as state names.
    t.to = to == kExit ? AnimatorTransition::kExit : stateIndex(layer, to, where + ".to");
    if (t.from == AnimatorTransition::kAnyState && t.to == AnimatorTransition::kExit)
        fail(where, "an Any State transition cannot go to Exit");
    if (auto it = j.find("conditions"); it != j.end()) {
        if (!it->is_array()) fail(where + ".conditions", "expected a list of conditions");
        for (size_t i = 0; i < it->size(); ++i)
            t.conditions.push_back(
                readCondition((*it)[i], where + ".conditions[" + std::to_string(i) + "]", c));
    }
    // Absent keys leave the defaults of AnimatorTransition: exit time 1, no blend, a duration
    // counted in seconds and no offset.
    if (auto it = j.find("hasExitTime"); it != j.end()) t.hasExitTime = readBool(*it, where + ".hasExitTime");
    if (auto it = j.find("exitTime"); it != j.end()) t.exitTime = readNumber(*it, where + ".exitTime");
    if (auto it = j.find("duration"); it != j.end()) t.duration = readNumber(*it, where + ".duration");
    if (auto it = j.find("fixedDuration"); it != j.end())
        t.fixedDuration = readBool(*it, where + ".fixedDuration");
    if (auto it = j.find("offset"); it != j.end()) t.offset = readNumber(*it, where + ".offset");
    if (auto it = j.find("canTransitionToSelf"); it != j.end())
        t.canTransitionToSelf = readBool(*it, where + ".canTransitionToSelf");
    if (t.duration < 0) fail(where + ".duration", "a duration is not negative");
    if (t.exitTime < 0) fail(where + ".exitTime", "an exit time is not negative");
    // Without either it would fire every frame it is allowed to.
    if (t.conditions.empty() && !t.hasExitTime) fail(where, "a transition needs a condition or an exit time");
    if (t.from == AnimatorTransition::kAnyState && t.hasExitTime)
        fail(where, "an Any State transition has no exit time");
    // Taken before push_back, so it is the position the new transition will get. An index stays
    // valid when the vector regrows; a pointer to the element would not.
    const int index = static_cast<int>(layer.transitions.size());
    layer.transitions.push_back(std::move(t));
    // t has been moved from, so the source is read from the stored element. Both kinds of index
    // list grow in file order: if transitions 0 and 2 leave state 0, its list is {0, 2}.
    if (layer.transitions.back().from == AnimatorTransition::kAnyState)
        layer.anyStateTransitions.push_back(index);
    else
        layer.states[layer.transitions.back().from].transitions.push_back(index);
}

AnimatorState readState(const nlohmann::json& j, const std::string& where, const std::string& layerName,
                        const std::string& file, Assets* assets) {
    // "speedParameter" is let through here but resolved later by fromJson, which has the parameter
    // list.
    checkKeys(j, where, {"name", "tag", "clip", "speed", "speedParameter", "loop", "hooks"});
    if (!j.contains("name")) fail(where, "a state needs a name");
    AnimatorState s;
    s.name = readText(j["name"], where + ".name");
    // readTransition tests for the two reserved words before it looks for a state, so a state with
    // such a name would be mistaken for the special end.
    if (s.name == kAnyState || s.name == kExit || s.name.empty())
        fail(where + ".name", "'" + s.name + "' is not a state name");
    s.nameHash = animatorHash(s.name);
    // The second id of the state, for example the hash of "Base.Walk". It tells apart states that
    // share a name in different layers.
    s.fullPathHash = animatorHash(layerName + "." + s.name);
    if (auto it = j.find("tag"); it != j.end()) s.tag = readText(*it, where + ".tag");
    s.tagHash = animatorHash(s.tag);
    // A null clip counts as absent and leaves a state without one, whose length() is 1 second. A
    // string is an asset path and needs `assets`; with a null `assets` it fails as not found.
    if (auto it = j.find("clip"); it != j.end() && !it->is_null()) {
        if (it->is_string()) {
            const std::string path = it->get<std::string>();
            if (assets) s.clip = assets->load<AnimationClip>(path);
            if (!s.clip) fail(where + ".clip", "no clip '" + path + "'");
        } else if (it->is_object()) {
            s.clip = AnimationClip::fromJson(*it, where + ".clip", s.name);
        } else {
            fail(where + ".clip", "expected a clip path or an inline clip");
        }
    }
    // The clip's own setting comes first and the state's key after it, so "loop": false on the
    // state wins over a looping clip. Without a clip the starting value is false.
    s.loop = s.clip && s.clip->loop;
    if (auto it = j.find("loop"); it != j.end()) s.loop = readBool(*it, where + ".loop");
    if (auto it = j.find("speed"); it != j.end()) s.speed = readNumber(*it, where + ".speed");
    if (auto it = j.find("hooks"); it != j.end()) s.hooks = readHooks(*it, where + ".hooks", file);
    return s;
}

}  // namespace

void registerAnimatorControllerKind() {
    // The reader passes on src.assets, so clips named by path load through the same Assets as the
    // controller itself.
    Assets::registerKind<AnimatorController>(".controller.json", [](const AssetSource& src) {
        const std::string file = src.file.lexically_relative(src.assets->root()).generic_string();
        auto c = AnimatorController::fromJson(parseDataFile(src.readText(), file), file, src.assets);
        const size_t slash = src.path.rfind('/');
        // Keeps the part after the last slash: "anim/common/hero" becomes "hero", and a path
        // without a slash is used whole.
        c->name = slash == std::string::npos ? src.path : src.path.substr(slash + 1);
        return c;
    });
}

// Accepts a short name hash or a full path hash and returns the lowest matching index, or -1.
int AnimatorLayer::findState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& j,
                                                                 const std::string& file, Assets* assets) {
    checkKeys(j, file, {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_array()) fail(file + ": parameters", "expected a list");
        for (size_t i = 0; i < it->size(); ++i) {
            AnimatorParameter p = readParameter((*it)[i], file + ": parameters[" + std::to_string(i) + "]");
            // Compared by hash because lookups go by hash: findParameter returns the first match,
            // so a second entry with the same hash could not be reached.
            if (c->findParameter(p.hash) >= 0)
                fail(file + ": parameters", "'" + p.name + "' is declared twice");
            c->parameters.push_back(std::move(p));
        }
    }
    auto layers = j.find("layers");
    // An empty list is refused here, and so is a layer without states below, so layer 0 exists and
    // the initial defaultState of 0 points at a real state.
    if (layers == j.end() || !layers->is_array() || layers->empty())
        fail(file, "a controller needs a list of layers");
    for (size_t li = 0; li < layers->size(); ++li) {
        const nlohmann::json& lj = (*layers)[li];
        const std::string lw = file + ": layers[" + std::to_string(li) + "]";
        checkKeys(lj, lw, {"name", "weight", "defaultState", "states", "transitions", "hooks"});
        AnimatorLayer layer;
        // An unnamed layer is called after its position, "Layer 0" for the first. The name must be
        // settled before the states are read, since it goes into their full path hashes.
        layer.name = lj.contains("name") ? readText(lj["name"], lw + ".name") : "Layer " + std::to_string(li);
        layer.hash = animatorHash(layer.name);
        for (const auto& other : c->layers)
            if (other.hash == layer.hash) fail(lw + ".name", "two layers are named '" + layer.name + "'");
        if (auto it = lj.find("weight"); it != lj.end()) layer.weight = readNumber(*it, lw + ".weight");
        auto states = lj.find("states");
        if (states == lj.end() || !states->is_array() || states->empty())
            fail(lw, "a layer needs a list of states");
        for (size_t si = 0; si < states->size(); ++si) {
            AnimatorState s = readState((*states)[si], lw + ".states[" + std::to_string(si) + "]", layer.name,
                                        file, assets);
            // Tested before push_back, as the state would otherwise find itself.
            if (layer.findState(s.nameHash) >= 0)
                fail(lw + ".states", "two states are named '" + s.name + "'");
            layer.states.push_back(std::move(s));
        }
        // Speed parameters name float parameters; checked once states exist for the message.
        for (size_t si = 0; si < states->size(); ++si) {
            const nlohmann::json& sj = (*states)[si];
            if (auto it = sj.find("speedParameter"); it != sj.end() && !it->is_null()) {
                const std::string sw = lw + ".states[" + std::to_string(si) + "].speedParameter";
                const std::string name = readText(*it, sw);
                const int p = c->findParameter(animatorHash(name));
                // Runtime::multiplier() reads the float value without looking at the type, so an
                // index to another kind of parameter must not be stored.
                if (p < 0 || c->parameters[p].type != AnimatorParameterType::Float)
                    fail(sw, "no float parameter '" + name + "'");
                // si fits both lists, because the loop above pushed one state for each JSON entry
                // in the same order.
                layer.states[si].speedParameter = p;
            }
        }
        // Needs the full list of states. Without the key the index stays 0, the first state.
        if (auto it = lj.find("defaultState"); it != lj.end())
            layer.defaultState = stateIndex(layer, readText(*it, lw + ".defaultState"), lw + ".defaultState");
        if (auto it = lj.find("transitions"); it != lj.end()) {
            if (!it->is_array()) fail(lw + ".transitions", "expected a list");
            // Runs once the states exist, because readTransition resolves names to their indices
            // and adds to their transition lists.
            for (size_t ti = 0; ti < it->size(); ++ti)
                readTransition((*it)[ti], lw + ".transitions[" + std::to_string(ti) + "]", layer, *c);
        }
        if (auto it = lj.find("hooks"); it != lj.end()) layer.hooks = readHooks(*it, lw + ".hooks", file);
        // The layer joins the controller when complete, so the name check above compares it with
        // earlier layers and not with itself.
        c->layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace engine
