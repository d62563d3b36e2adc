#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct Animator::Runtime {
    std::shared_ptr<const AnimatorController> controller;

    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    std::vector<Param> params;

    struct Play {
        int state = -1;
        double time = 0;  // normalised
        double prevTime = 0;
        bool fresh = false;  // entered this update: neither advanced nor updated yet
    };
    struct Pending {
        bool active = false;
        int state = -1;
        float normalizedTime = -1;
        float duration = 0;
    };
    struct Layer {
        Play current, next;
        bool inTransition = false;
        bool anyState = false;
        double elapsed = 0;
        double duration = 0;
        bool needsEntry = true;
        Pending pending;
        float weight = 1;
        float blend() const {
            return duration > 0 ? static_cast<float>(std::min(elapsed / duration, 1.0)) : 1.0f;
        }
    };
    std::vector<Layer> layers;
    std::vector<int> stateBase;  // per layer: index of its first state among all states

    bool hooksBuilt = false;
    std::vector<std::unique_ptr<StateMachineBehaviour>> hooks;
    std::vector<std::vector<StateMachineBehaviour*>> layerHooks;  // per layer
    std::vector<std::vector<StateMachineBehaviour*>> stateHooks;  // per state (all layers)

    struct Slot {
        Handle<Transform> target;
        ClipProperty property = ClipProperty::LocalPosition;
        bool root = false;
        anim::RestPose rest;
        Vector3 v{0};
        Quaternion q{1, 0, 0, 0};
        Vector3 aV{0}, bV{0};
        Quaternion aQ{1, 0, 0, 0}, bQ{1, 0, 0, 0};
        uint32_t aPass = 0, bPass = 0, donePass = 0;
        uint32_t frame = 0;  // last pose this slot took part in
    };
    bool bound = false;
    std::vector<Slot> slots;
    std::vector<std::vector<int>> curveSlots;  // per state: slot of each clip curve, -1 if unbound
    uint32_t frame = 1;
    uint32_t pass = 1;

    Vector3 rootDelta{0};
    Quaternion rootTurn{1, 0, 0, 0};

    const AnimatorState& state(int layer, int s) const { return controller->layers[layer].states[s]; }
    int global(int layer, int s) const { return stateBase[layer] + s; }
    float multiplier(const AnimatorState& s) const {
        return s.speedParameter >= 0 ? params[s.speedParameter].f : 1.0f;
    }

    AnimatorStateInfo info(int layer, const Play& p) const {
        AnimatorStateInfo i;
        if (p.state < 0) return i;
        const AnimatorState& s = state(layer, p.state);
        i.fullPathHash = s.fullPathHash;
        i.shortNameHash = s.nameHash;
        i.tagHash = s.tagHash;
        i.normalizedTime = static_cast<float>(p.time);
        i.length = s.length();
        i.speed = s.speed;
        i.speedMultiplier = multiplier(s);
        i.loop = s.loop;
        return i;
    }

    void resetLayers() {
        layers.assign(controller->layers.size(), Layer{});
        for (size_t l = 0; l < layers.size(); ++l) {
            layers[l].current.state = controller->layers[l].defaultState;
            layers[l].weight = controller->layers[l].weight;
        }
    }
};

namespace {

const char* parameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

bool exitTimeReached(double prev, double cur, float exitTime, bool loop) {
    if (cur < exitTime) return false;
    if (!loop || exitTime >= 1) return true;
    // Looping with an exit point inside the loop: from that point to the loop's end, every loop.
    const double frac = cur - std::floor(cur);
    return frac >= exitTime || std::floor(cur - exitTime) > std::floor(prev - exitTime);
}

}  // namespace

// Drives one update of one animator. Every call out (hooks, clip events) may change the animator,
// swap its controller or destroy it, so each is followed by a check that it is still ours.
class AnimatorStepper {
public:
    using Runtime = Animator::Runtime;

    AnimatorStepper(Animator& a, Runtime& rt, float dt)
        : a_(a), rt_(rt), hold_(rt.controller), c_(*hold_), dt_(dt), life_(a.lifeToken()) {}

    bool ok() const { return life_->object && a_.rt_.get() == &rt_; }

    void stepLayer(int li) {
        Runtime::Layer& L = rt_.layers[li];
        L.current.fresh = L.next.fresh = false;
        if (L.needsEntry) {
            L.needsEntry = false;
            if (L.pending.active) {
                L.pending.active = false;
                L.current = Runtime::Play{L.pending.state, 0, 0, false};
                L.current.time = L.current.prevTime = std::max(L.pending.normalizedTime, 0.0f);
            }
            L.current.fresh = true;
            machineEnter(li);
            if (!ok()) return;
            callEnter(li, L.current);
            if (!ok()) return;
        } else if (L.pending.active) {
            applyPending(li);
            if (!ok()) return;
        }

        // Playheads and clip events.
        if (L.inTransition && !L.next.fresh) L.elapsed += dt_;
        const float w = L.inTransition ? L.blend() : 0.0f;
        if (!L.current.fresh) {
            advance(li, L.current, 1.0f - w);
            if (!ok()) return;
        }
        if (L.inTransition && !L.next.fresh) {
            advance(li, L.next, w);
            if (!ok()) return;
        }

        // Hooks of the states that were already playing.
        if (!L.current.fresh) {
            callUpdate(li, L.current);
            if (!ok()) return;
        }
        if (L.inTransition && !L.next.fresh) {
            callUpdate(li, L.next);
            if (!ok()) return;
        }

        if (L.inTransition && !L.next.fresh && L.elapsed >= L.duration) {
            const Runtime::Play old = L.current;
            L.current = L.next;
            L.inTransition = false;
            callExit(li, old);
            if (!ok()) return;
        }

        if (!L.inTransition) {
            const int t = findTransition(li);
            if (t >= 0) takeTransition(li, t);
        }
    }

    // The pose of every layer, blended, onto the parts; root motion onto the object.
    void samplePose() {
        if (!rt_.bound) bind();
        ++rt_.frame;
        for (size_t li = 0; li < rt_.layers.size(); ++li) {
            const Runtime::Layer& L = rt_.layers[li];
            const float lw = li == 0 ? 1.0f : std::clamp(L.weight, 0.0f, 1.0f);
            if (lw <= 0) continue;
            const int l = static_cast<int>(li);
            ++rt_.pass;
            sampleInto(l, L.current, true);
            const bool blending = L.inTransition;
            if (blending) sampleInto(l, L.next, false);
            const float w = blending ? L.blend() : 0.0f;
            combine(l, L.current, w, lw);
            if (blending) combine(l, L.next, w, lw);
        }
        const bool rootMotion = a_.applyRootMotion;
        for (Runtime::Slot& s : rt_.slots) {
            Transform* t = s.target.get();
            if (!t) continue;
            const bool moved = s.root && s.property != ClipProperty::LocalScale;
            if (s.frame == rt_.frame) {
                if (moved && rootMotion) continue;
                write(*t, s.property, s.v, s.q);
            } else if (s.frame + 1 == rt_.frame && !moved) {
                // No state animates it any more: back to its rest pose, once.
                write(*t, s.property, s.property == ClipProperty::LocalScale ? s.rest.scale : s.rest.position,
                      s.rest.rotation);
            }
        }
    }

private:
    void advance(int li, Runtime::Play& p, float weight) {
        const AnimatorState& s = rt_.state(li, p.state);
        const double len = s.length();
        p.prevTime = p.time;
        p.time += dt_ * s.speed * rt_.multiplier(s) / len;
        if (!s.clip) return;
        const AnimationClip& clip = *s.clip;
        if (li == 0 && weight > 0) rootMotion(clip, s.loop, p.prevTime * len, p.time * len, weight);
        clip.forEachEventCrossed(p.prevTime * len, p.time * len, s.loop, [&](const ClipEvent& e) {
            if (!ok()) return;
            if (a_.gameObject().sendMessage(e.operation, e.argument) == 0) a_.warnNoReceiver(e.operation);
        });
    }

    void rootMotion(const AnimationClip& clip, bool loop, double from, double to, float weight) {
        const int pc = clip.rootCurve(ClipProperty::LocalPosition);
        if (pc >= 0) {
            const ClipCurve& c = clip.curves[pc];
            rt_.rootDelta += (clip.unwrappedValue(c, to, loop) - clip.unwrappedValue(c, from, loop)) * weight;
        }
        const int rc = clip.rootCurve(ClipProperty::LocalRotation);
        if (rc >= 0) {
            const ClipCurve& c = clip.curves[rc];
            const Quaternion q0 = anim::eulerRotation(clip.unwrappedValue(c, from, loop));
            const Quaternion q1 = anim::eulerRotation(clip.unwrappedValue(c, to, loop));
            const Quaternion turn = glm::inverse(q0) * q1;
            rt_.rootTurn = rt_.rootTurn * math::slerp(Quaternion(1, 0, 0, 0), turn, weight);
        }
    }

    void machineEnter(int li) {
        const int hash = c_.layers[li].hash;
        const auto& hooks = rt_.layerHooks[li];
        for (size_t i = 0; i < hooks.size() && ok(); ++i) hooks[i]->OnStateMachineEnter(a_, hash);
    }

    template <class Fn>
    void callHooks(int li, const Runtime::Play& p, Fn fn) {
        const AnimatorStateInfo info = rt_.info(li, p);
        const auto& own = rt_.stateHooks[rt_.global(li, p.state)];
        for (size_t i = 0; i < own.size() && ok(); ++i) fn(*own[i], info);
        const auto& layer = rt_.layerHooks[li];
        for (size_t i = 0; i < layer.size() && ok(); ++i) fn(*layer[i], info);
    }
    void callEnter(int li, const Runtime::Play& p) {
        callHooks(li, p,
                  [&](StateMachineBehaviour& h, const AnimatorStateInfo& i) { h.OnStateEnter(a_, i, li); });
    }
    void callUpdate(int li, const Runtime::Play& p) {
        callHooks(li, p,
                  [&](StateMachineBehaviour& h, const AnimatorStateInfo& i) { h.OnStateUpdate(a_, i, li); });
    }
    void callExit(int li, const Runtime::Play& p) {
        callHooks(li, p,
                  [&](StateMachineBehaviour& h, const AnimatorStateInfo& i) { h.OnStateExit(a_, i, li); });
    }

    bool conditionsHold(const AnimatorTransition& t) const {
        for (const AnimatorCondition& c : t.conditions) {
            const Runtime::Param& v = rt_.params[c.parameter];
            const auto type = c_.parameters[c.parameter].type;
            const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
            bool holds = false;
            switch (c.mode) {
                case ConditionMode::If:
                    holds = v.b;
                    break;
                case ConditionMode::IfNot:
                    holds = !v.b;
                    break;
                case ConditionMode::Greater:
                    holds = x > c.threshold;
                    break;
                case ConditionMode::Less:
                    holds = x < c.threshold;
                    break;
                case ConditionMode::Equals:
                    holds = x == c.threshold;
                    break;
                case ConditionMode::NotEqual:
                    holds = x != c.threshold;
                    break;
            }
            if (!holds) return false;
        }
        return true;
    }

    int findTransition(int li) const {
        const AnimatorLayer& layer = c_.layers[li];
        const Runtime::Play& cur = rt_.layers[li].current;
        for (int i : layer.anyStateTransitions) {
            const AnimatorTransition& t = layer.transitions[i];
            if (t.to == cur.state && !t.canTransitionToSelf) continue;
            if (conditionsHold(t)) return i;
        }
        const AnimatorState& s = layer.states[cur.state];
        for (int i : s.transitions) {
            const AnimatorTransition& t = layer.transitions[i];
            if (t.hasExitTime && !exitTimeReached(cur.prevTime, cur.time, t.exitTime, s.loop)) continue;
            if (conditionsHold(t)) return i;
        }
        return -1;
    }

    void takeTransition(int li, int index) {
        const AnimatorTransition& t = c_.layers[li].transitions[index];
        for (const AnimatorCondition& c : t.conditions)
            if (c_.parameters[c.parameter].type == AnimatorParameterType::Trigger &&
                c.mode == ConditionMode::If)
                rt_.params[c.parameter].b = false;
        int target = t.to;
        if (target == AnimatorTransition::kExit) {
            machineEnter(li);
            if (!ok()) return;
            target = c_.layers[li].defaultState;
        }
        const Runtime::Play& cur = rt_.layers[li].current;
        const double duration = t.fixedDuration ? t.duration : t.duration * rt_.state(li, cur.state).length();
        begin(li, target, duration, t.offset, t.from == AnimatorTransition::kAnyState);
    }

    // Into `target`: at once (enter it, then leave the old state), or as a blend whose old state
    // is left when the blend ends.
    void begin(int li, int target, double duration, float offset, bool anyState) {
        Runtime::Layer& L = rt_.layers[li];
        Runtime::Play next{target, offset, offset, true};
        if (duration <= 0) {
            const Runtime::Play old = L.current;
            L.current = next;
            L.inTransition = false;
            callEnter(li, L.current);
            if (!ok()) return;
            callExit(li, old);
            return;
        }
        L.next = next;
        L.inTransition = true;
        L.anyState = anyState;
        L.elapsed = 0;
        L.duration = duration;
        callEnter(li, L.next);
    }

    void applyPending(int li) {
        Runtime::Layer& L = rt_.layers[li];
        const Runtime::Pending p = L.pending;
        L.pending.active = false;
        if (L.inTransition) {
            const Runtime::Play old = L.current;
            L.current = L.next;
            L.current.fresh = false;
            L.inTransition = false;
            callExit(li, old);
            if (!ok()) return;
        }
        if (p.state == L.current.state && p.normalizedTime < 0) return;
        begin(li, p.state, p.duration, std::max(p.normalizedTime, 0.0f), false);
    }

    void bind() {
        rt_.slots.clear();
        rt_.curveSlots.assign(
            rt_.stateBase.empty() ? 0 : rt_.stateBase.back() + c_.layers.back().states.size(), {});
        Transform& root = a_.transform();
        for (size_t li = 0; li < c_.layers.size(); ++li)
            for (size_t si = 0; si < c_.layers[li].states.size(); ++si) {
                const AnimatorState& s = c_.layers[li].states[si];
                auto& slotsOf = rt_.curveSlots[rt_.global(static_cast<int>(li), static_cast<int>(si))];
                if (!s.clip) continue;
                for (const ClipCurve& c : s.clip->curves) {
                    Transform* t = findClipTarget(root, c.path);
                    int found = -1;
                    if (t)
                        for (size_t k = 0; k < rt_.slots.size(); ++k)
                            if (rt_.slots[k].target.get() == t && rt_.slots[k].property == c.property)
                                found = static_cast<int>(k);
                    if (t && found < 0) {
                        Runtime::Slot slot;
                        slot.target = t;
                        slot.property = c.property;
                        slot.root = t == &root;
                        slot.rest = anim::restPoseOf(*t);
                        rt_.slots.push_back(slot);
                        found = static_cast<int>(rt_.slots.size() - 1);
                    }
                    slotsOf.push_back(found);
                }
            }
        rt_.bound = true;
    }

    void sampleInto(int li, const Runtime::Play& p, bool first) {
        const AnimatorState& s = rt_.state(li, p.state);
        if (!s.clip) return;
        const AnimationClip& clip = *s.clip;
        const float t = clip.localTime(p.time * clip.length, s.loop);
        const auto& slotsOf = rt_.curveSlots[rt_.global(li, p.state)];
        for (size_t i = 0; i < clip.curves.size(); ++i) {
            const int k = slotsOf[i];
            if (k < 0) continue;
            Runtime::Slot& slot = rt_.slots[k];
            const ClipCurve& c = clip.curves[i];
            const Vector3 v = c.evaluate(t);
            if (first) {
                slot.aPass = rt_.pass;
                if (c.property == ClipProperty::LocalRotation)
                    slot.aQ = anim::curveRotation(c, v, slot.rest);
                else
                    slot.aV = anim::curveVector(c, v, slot.rest);
            } else {
                slot.bPass = rt_.pass;
                if (c.property == ClipProperty::LocalRotation)
                    slot.bQ = anim::curveRotation(c, v, slot.rest);
                else
                    slot.bV = anim::curveVector(c, v, slot.rest);
            }
        }
    }

    // Layer value = old state's pose blended toward the new one by w (a part only one of them
    // animates blends with what the layers below gave it), laid over the layers below by lw.
    void combine(int li, const Runtime::Play& p, float w, float lw) {
        const AnimatorState& s = rt_.state(li, p.state);
        if (!s.clip) return;
        for (int k : rt_.curveSlots[rt_.global(li, p.state)]) {
            if (k < 0) continue;
            Runtime::Slot& slot = rt_.slots[k];
            if (slot.donePass == rt_.pass) continue;
            slot.donePass = rt_.pass;
            if (slot.frame != rt_.frame) {
                slot.frame = rt_.frame;
                slot.v = slot.property == ClipProperty::LocalScale ? slot.rest.scale : slot.rest.position;
                slot.q = slot.rest.rotation;
            }
            const bool hasA = slot.aPass == rt_.pass, hasB = slot.bPass == rt_.pass;
            if (slot.property == ClipProperty::LocalRotation) {
                const Quaternion a = hasA ? slot.aQ : slot.q;
                const Quaternion b = hasB ? slot.bQ : slot.q;
                const Quaternion layer = w > 0 ? math::slerp(a, b, w) : a;
                slot.q = lw >= 1 ? layer : math::slerp(slot.q, layer, lw);
            } else {
                const Vector3 a = hasA ? slot.aV : slot.v;
                const Vector3 b = hasB ? slot.bV : slot.v;
                const Vector3 layer = a + (b - a) * w;
                slot.v = slot.v + (layer - slot.v) * lw;
            }
        }
    }

    static void write(Transform& t, ClipProperty p, const Vector3& v, const Quaternion& q) {
        switch (p) {
            case ClipProperty::LocalPosition:
                t.setLocalPosition(v);
                break;
            case ClipProperty::LocalScale:
                t.setLocalScale(v);
                break;
            case ClipProperty::LocalRotation:
                t.setLocalRotation(q);
                break;
        }
    }

    Animator& a_;
    Runtime& rt_;
    // Kept here: the clip being read must outlive an event that destroys the animator.
    std::shared_ptr<const AnimatorController> hold_;
    const AnimatorController& c_;
    float dt_;
    std::shared_ptr<LifeToken> life_;
};

bool AnimatorStateInfo::isName(std::string_view name) const {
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
    rt.hooksBuilt = true;
    const AnimatorController& c = *rt.controller;
    rt.layerHooks.assign(c.layers.size(), {});
    rt.stateHooks.assign(rt.stateBase.back() + c.layers.back().states.size(), {});
    LoadContext ctx(engine(), c.file);
    auto make = [&](const StateHookEntry& entry) -> StateMachineBehaviour* {
        ctx.field = entry.where;
        try {
            rt.hooks.push_back(entry.type->create(entry.values, ctx));
        } catch (const DataError& e) {
            // The controller's loader already read these values once; only a value that depends
            // on this engine's assets can still fail here.
            Log::error("{}", e.what());
            return nullptr;
        }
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
    static const std::vector<std::unique_ptr<StateMachineBehaviour>> none;
    ensureHooks();
    return rt_ ? rt_->hooks : none;
}

void Animator::rebind() {
    if (rt_) rt_->bound = false;
}

void Animator::update(float dt) {
    if (!rt_ || !isActiveAndEnabled() || updating_) return;
    const float frameDt = dt;
    dt *= speed;
    // Standing still (paused, or speed 0): no playhead, transition, event or hook moves.
    if (dt == 0 || !std::isfinite(dt)) return;
    ensureHooks();
    updating_ = true;
    Runtime& rt = *rt_;
    rt.rootDelta = Vector3(0);
    rt.rootTurn = Quaternion(1, 0, 0, 0);
    AnimatorStepper step(*this, rt, dt);
    const auto life = lifeToken();
    for (size_t li = 0; step.ok() && li < rt.layers.size(); ++li) step.stepLayer(static_cast<int>(li));
    if (!life->object) return;  // destroyed by one of its own hooks or events
    if (step.ok()) {
        step.samplePose();
        Transform& self = transform();
        deltaPosition_ = self.rotation() * rt.rootDelta;
        deltaRotation_ = rt.rootTurn;
        velocity_ = deltaPosition_ / frameDt;
        if (applyRootMotion) {
            if (deltaPosition_ != Vector3(0)) self.setPosition(self.position() + deltaPosition_);
            if (rt.rootTurn != Quaternion(1, 0, 0, 0)) self.setRotation(self.rotation() * rt.rootTurn);
        }
    }
    updating_ = false;
    retired_.reset();
}

void Animator::OnEnable() {
    if (wasDisabled_ && !keepStateOnDisable && rt_) rt_->resetLayers();
    wasDisabled_ = false;
    engine().system<AnimatorSystem>().add(*this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    if (auto* s = engine().findSystem<AnimatorSystem>()) s->remove(*this);
}

// Parameters.

void Animator::warnOnce(int id, std::string_view text) const {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::warning("animator on '{}': {}", gameObject().path(), text);
}

void Animator::warnNoReceiver(const std::string& operation) {
    warnOnce(animatorHash(operation) ^ 0x5a5a5a5a,
             fmt::format("animation event '{}' has no receiver on the object", operation));
}

int Animator::parameterSlot(int id, std::string_view name, AnimatorParameterType a,
                            AnimatorParameterType b) const {
    if (!rt_) {
        warnOnce(0, "has no controller; parameters are ignored");
        return -1;
    }
    const int i = rt_->controller->findParameter(id);
    if (i < 0) {
        warnOnce(id, name.empty() ? fmt::format("no parameter with id {}", id)
                                  : fmt::format("no parameter '{}'", name));
        return -1;
    }
    const AnimatorParameter& p = rt_->controller->parameters[i];
    if (p.type != a && p.type != b) {
        warnOnce(id, fmt::format("parameter '{}' is a {}", p.name, parameterTypeName(p.type)));
        return -1;
    }
    return i;
}

void Animator::setTrigger(int id, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
    if (i >= 0) rt_->params[i].b = true;
}

void Animator::resetTrigger(int id, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
    if (i >= 0) rt_->params[i].b = false;
}

void Animator::setBool(int id, bool value, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    if (i >= 0) rt_->params[i].b = value;
}

bool Animator::getBool(int id, std::string_view name) const {
    const int i = parameterSlot(id, name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    return i >= 0 && rt_->params[i].b;
}

void Animator::setInteger(int id, int value, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Int, AnimatorParameterType::Int);
    if (i >= 0) rt_->params[i].i = value;
}

int Animator::getInteger(int id, std::string_view name) const {
    const int i = parameterSlot(id, name, AnimatorParameterType::Int, AnimatorParameterType::Int);
    return i >= 0 ? rt_->params[i].i : 0;
}

void Animator::setFloat(int id, float value, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    if (i >= 0) rt_->params[i].f = value;
}

float Animator::getFloat(int id, std::string_view name) const {
    const int i = parameterSlot(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    return i >= 0 ? rt_->params[i].f : 0.0f;
}

bool Animator::hasParameter(int id) const { return rt_ && rt_->controller->findParameter(id) >= 0; }
int Animator::parameterCount() const { return rt_ ? static_cast<int>(rt_->params.size()) : 0; }

// Layers and states.

int Animator::layerCount() const { return rt_ ? static_cast<int>(rt_->layers.size()) : 0; }

std::string_view Animator::layerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return rt_->controller->layers[layer].name;
}

int Animator::layerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (rt_->controller->layers[i].name == name) return i;
    return -1;
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layer == 0 ? 1.0f : rt_->layers[layer].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) rt_->layers[layer].weight = weight;
}

bool Animator::hasState(int layer, int stateId) const {
    return layer >= 0 && layer < layerCount() && rt_->controller->layers[layer].findState(stateId) >= 0;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return rt_->info(layer, rt_->layers[layer].current);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !rt_->layers[layer].inTransition) return {};
    return rt_->info(layer, rt_->layers[layer].next);
}

AnimatorTransitionInfo Animator::getAnimatorTransitionInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !rt_->layers[layer].inTransition) return {};
    const Runtime::Layer& L = rt_->layers[layer];
    return {L.blend(), static_cast<float>(L.duration), L.anyState};
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && rt_->layers[layer].inTransition;
}

namespace {
std::vector<AnimatorClipInfo> clipInfo(const AnimatorState& s, float weight) {
    if (!s.clip) return {};
    return {AnimatorClipInfo{s.clip.get(), s.clip->name, s.clip->length, weight}};
}
}  // namespace

std::vector<AnimatorClipInfo> Animator::getCurrentAnimatorClipInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Runtime::Layer& L = rt_->layers[layer];
    return clipInfo(rt_->state(layer, L.current.state), L.inTransition ? 1.0f - L.blend() : 1.0f);
}

std::vector<AnimatorClipInfo> Animator::getNextAnimatorClipInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !rt_->layers[layer].inTransition) return {};
    const Runtime::Layer& L = rt_->layers[layer];
    return clipInfo(rt_->state(layer, L.next.state), L.blend());
}

void Animator::play(int stateId, int layer, float normalizedTime, std::string_view name) {
    crossFade(stateId, 0, layer, normalizedTime, name);
}

void Animator::crossFade(int stateId, float seconds, int layer, float normalizedTime, std::string_view name) {
    if (!rt_) {
        warnOnce(0, "has no controller; parameters are ignored");
        return;
    }
    const AnimatorController& c = *rt_->controller;
    int state = -1;
    if (layer < 0) {
        for (size_t l = 0; l < c.layers.size() && state < 0; ++l)
            if ((state = c.layers[l].findState(stateId)) >= 0) layer = static_cast<int>(l);
    } else if (layer < static_cast<int>(c.layers.size())) {
        state = c.layers[layer].findState(stateId);
    }
    if (state < 0) {
        warnOnce(stateId, name.empty() ? fmt::format("no state with id {}", stateId)
                                       : fmt::format("no state '{}'", name));
        return;
    }
    rt_->layers[layer].pending = Runtime::Pending{true, state, normalizedTime, std::max(seconds, 0.0f)};
}

ENGINE_ENUM_NAMES(AnimatorUpdateMode, "Normal", "UnscaledTime")

ENGINE_REGISTER(Animator, "Animator") {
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
