/*
 * Sets up an animator's running state and ties it to the engine. setController() builds a fresh
 * Runtime with default parameters and a flat numbering of the states across layers. State hooks
 * are created later, on the first ensureHooks() call, because they need the engine to load their
 * values. Enabling and disabling add the animator to and remove it from the AnimatorSystem, which
 * drives its updates.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

bool AnimatorStateInfo::isName(std::string_view name) const {
    // The name is hashed once and tried against both forms; a zero short hash marks an info that
    // describes no state, which matches nothing.
    const int h = animatorHash(name);
    return shortNameHash != 0 && (h == shortNameHash || h == fullPathHash);
}

bool AnimatorStateInfo::isTag(std::string_view tag) const {
    return shortNameHash != 0 && animatorHash(tag) == tagHash;
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    if (updating_ && rt_) retired_ = std::move(rt_);
    rt_.reset();
    if (!controller_) return;
    rt_ = std::make_unique<Runtime>();
    Runtime& rt = *rt_;
    rt.controller = controller_;
    for (const AnimatorParameter& p : controller_->parameters)
        rt.params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    // Each layer's base is the number of states before it: layers with 3 and 2 states get bases 0
    // and 3.
    int base = 0;
    for (const AnimatorLayer& l : controller_->layers) {
        rt.stateBase.push_back(base);
        base += static_cast<int>(l.states.size());
    }
    rt.resetLayers();
}

void Animator::ensureHooks() {
    if (!rt_ || rt_->hooksBuilt) return;
    Runtime& rt = *rt_;
    // Set before any hook is created, so a hook asking for behaviours() while being built does not
    // start this over. It also means that a failed hook is not tried again.
    rt.hooksBuilt = true;
    const AnimatorController& c = *rt.controller;
    rt.layerHooks.assign(c.layers.size(), {});
    // Last base plus last layer's states is the total, 3 + 2 = 5 for the layers above. back()
    // needs a controller with at least one layer.
    rt.stateHooks.assign(rt.stateBase.back() + c.layers.back().states.size(), {});
    LoadContext ctx(engine(), c.file);
    auto make = [&](const StateHookEntry& entry) -> StateMachineBehaviour* {
        ctx.field = entry.where;
        try {
            rt.hooks.push_back(entry.type->create(*entry.values, ctx));
        } catch (const DataError& e) {
            // The controller's loader already read these values once; only a value that depends
            // on this engine's assets can still fail here.
            Log::error("{}", e.what());
            return nullptr;
        }
        // rt.hooks owns the hook; the layer and state lists hold plain pointers, which stay valid
        // when the vector grows because only the unique_ptrs move.
        return rt.hooks.back().get();
    };
    for (size_t li = 0; li < c.layers.size(); ++li) {
        for (const StateHookEntry& entry : c.layers[li].hooks)
            if (auto* h = make(entry)) rt.layerHooks[li].push_back(h);
        for (size_t si = 0; si < c.layers[li].states.size(); ++si)
            for (const StateHookEntry& entry : c.layers[li].states[si].hooks)
                if (auto* h = make(entry))
                    rt.stateHooks[rt.global(static_cast<int>(li), static_cast<int>(si))].push_back(h);
    }
}

const std::vector<std::unique_ptr<StateMachineBehaviour>>& Animator::behaviours() {
    // Gives the returned reference something lasting to point to when there is no controller.
    static const std::vector<std::unique_ptr<StateMachineBehaviour>> none;
    ensureHooks();
    return rt_ ? rt_->hooks : none;
}

void Animator::OnEnable() {
    // wasDisabled_ is false on the first enable, so states chosen before then are not reset.
    if (wasDisabled_ && !keepStateOnDisable && rt_) rt_->resetLayers();
    wasDisabled_ = false;
    engine().system<AnimatorSystem>().add(*this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    // Looked up without requiring it: if the system does not exist, there is nothing to leave.
    if (auto* s = engine().findSystem<AnimatorSystem>()) s->remove(*this);
}

ENGINE_ENUM_NAMES(AnimatorUpdateMode, "Normal", "UnscaledTime")

ENGINE_REGISTER(Animator, "Animator") {
    // Goes through the setter, as the Runtime has to be rebuilt with the controller; the plain
    // fields below need no such step.
    t.property<std::shared_ptr<const AnimatorController>>(
        "controller", [](const Animator& a) { return a.controller(); },
        [](Animator& a, std::shared_ptr<const AnimatorController> c) { a.setController(std::move(c)); });
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("speed", &Animator::speed);
    t.field("updateMode", &Animator::updateMode);
    t.field("keepStateOnDisable", &Animator::keepStateOnDisable);
    t.op("SetTrigger", ArgKind::Text,
         [](Animator& a, const Value& v) { a.setTrigger(std::get<std::string>(v)); });
    t.op("ResetTrigger", ArgKind::Text,
         [](Animator& a, const Value& v) { a.resetTrigger(std::get<std::string>(v)); });
    t.op("Play", ArgKind::Text, [](Animator& a, const Value& v) { a.play(std::get<std::string>(v)); });
}

}  // namespace engine
