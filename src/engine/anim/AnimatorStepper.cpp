// One update of an animator: each layer's state machine (transitions, exit times, hooks, clip
// events), then the blended pose of every layer onto the parts and root motion onto the object.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Times here count loops, so 2.05 is just into the third loop. The floor comparison catches an
// exit point that the step jumped over: with exitTime 0.9, going from 1.85 to 2.05 leaves a
// fraction of 0.05, but floor(1.15) is above floor(0.95), so the exit still counts.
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

    // c_ refers into *hold_, and members initialise in declaration order, so hold_ has to stay
    // declared before c_.
    AnimatorStepper(Animator& a, Runtime& rt, float dt)
        : a_(a), rt_(rt), hold_(rt.controller), c_(*hold_), dt_(dt), life_(a.lifeToken()) {}

    // The life token is tested first because a_ may no longer exist; only then may its runtime be
    // compared, which notices a swapped controller. Once this is false, the caller must return
    // without going on with the layer.
    bool ok() const { return life_->object && a_.rt_.get() == &rt_; }

    // The order is entry or a requested play, playheads, update hooks, the end of a blend, then
    // the search for a new transition. A play marked fresh began in this update: it is neither
    // advanced nor sent an update hook, so its first pose is exactly at its start time.
    void stepLayer(int li) {
        Runtime::Layer& L = rt_.layers[li];
        L.current.fresh = L.next.fresh = false;
        if (L.needsEntry) {
            L.needsEntry = false;
            // A play requested before the layer first runs replaces the default state before any
            // hook is called, so the default state is never entered. A negative requested time
            // starts at 0.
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
        // Taken once, after elapsed has moved, so the root motion weights 1 - w and w of the two
        // states add up to one whole step.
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
            // A copy, because the exit hook needs the old state's playhead after current has been
            // overwritten. The hook then already finds the new state as current.
            const Runtime::Play old = L.current;
            L.current = L.next;
            L.inTransition = false;
            callExit(li, old);
            if (!ok()) return;
        }

        // A running blend is not interrupted by a transition. One that ended just above does allow
        // a search in the same update, and so does a state entered in this update. At most one
        // transition is taken per layer and update.
        if (!L.inTransition) {
            const int t = findTransition(li);
            if (t >= 0) takeTransition(li, t);
        }
    }

    // The pose of every layer, blended, onto the parts; root motion onto the object.
    void samplePose() {
        if (!rt_.bound) bind();
        // Slots are never cleared between updates. Their frame and pass stamps are compared with
        // these counters instead, so raising a counter makes every older stamp stale.
        ++rt_.frame;
        for (size_t li = 0; li < rt_.layers.size(); ++li) {
            const Runtime::Layer& L = rt_.layers[li];
            // The bottom layer counts fully whatever its weight says; the others are clamped to
            // 0..1, and one at 0 is not sampled at all.
            const float lw = li == 0 ? 1.0f : std::clamp(L.weight, 0.0f, 1.0f);
            if (lw <= 0) continue;
            const int l = static_cast<int>(li);
            // A new pass for each layer keeps samples left by the layer below from being taken for
            // this layer's own.
            ++rt_.pass;
            sampleInto(l, L.current, true);
            const bool blending = L.inTransition;
            // Both states have to be sampled before the first combine, which reads both sides of a
            // slot. The second combine then handles just the parts that the new state alone
            // animates.
            if (blending) sampleInto(l, L.next, false);
            const float w = blending ? L.blend() : 0.0f;
            combine(l, L.current, w, lw);
            if (blending) combine(l, L.next, w, lw);
        }
        const bool rootMotion = a_.applyRootMotion;
        for (Runtime::Slot& s : rt_.slots) {
            Transform* t = s.target.get();
            if (!t) continue;
            // Position and rotation of the object itself. With root motion on, update() moves the
            // object by deltas, so writing the curve's absolute value here would pull it back.
            // They are not returned to rest either, since rest is where the object stood at
            // binding.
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
    // The playhead counts state lengths, not seconds: at speed and multiplier 1, a step of 0.02 s
    // in a 2 s state adds 0.01. A state without a clip advances too, so its exit times still work.
    void advance(int li, Runtime::Play& p, float weight) {
        const AnimatorState& s = rt_.state(li, p.state);
        const double len = s.length();
        p.prevTime = p.time;
        p.time += dt_ * s.speed * rt_.multiplier(s) / len;
        if (!s.clip) return;
        const AnimationClip& clip = *s.clip;
        // Only the bottom layer moves the object. The weight is this state's share of the blend.
        if (li == 0 && weight > 0) rootMotion(clip, s.loop, p.prevTime * len, p.time * len, weight);
        clip.forEachEventCrossed(p.prevTime * len, p.time * len, s.loop, [&](const ClipEvent& e) {
            // One step can cross several events, and an earlier one may have destroyed the
            // animator or swapped its controller; the remaining ones are then dropped.
            if (!ok()) return;
            if (a_.gameObject().sendMessage(e.operation, e.argument) == 0) a_.warnNoReceiver(e.operation);
        });
    }

    // Adds this step's movement to the sums that update() zeroes beforehand and applies
    // afterwards. Both states of a blend add their weighted share.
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
            // The turn as seen from the starting orientation, so q0 * turn gives q1. Slerping from
            // the identity scales it by the weight, and multiplying on the right matches how
            // update() applies rootTurn to the object's rotation.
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
        // Taken once before the first hook, so every hook of this call gets the same info even if
        // an earlier one changes the animator. The state's own hooks run before the layer's.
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

    // All conditions must hold, and an empty list holds, which lets a transition depend on its
    // exit time alone. Triggers are only read here, so one stays set when another condition fails.
    bool conditionsHold(const AnimatorTransition& t) const {
        for (const AnimatorCondition& c : t.conditions) {
            const Runtime::Param& v = rt_.params[c.parameter];
            const auto type = c_.parameters[c.parameter].type;
            // Whole numbers are compared as floats, so beyond 16777216 neighbouring values can
            // compare equal.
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

    // The first match wins: any-state transitions in list order, then those of the current state.
    // Exit times are checked only for the latter. Returns an index into the layer's transitions,
    // or -1.
    int findTransition(int li) const {
        const AnimatorLayer& layer = c_.layers[li];
        const Runtime::Play& cur = rt_.layers[li].current;
        for (int i : layer.anyStateTransitions) {
            const AnimatorTransition& t = layer.transitions[i];
            // Without this, an any-state transition whose condition stays true would keep
            // restarting its own target.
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
        // Triggers are used up before any hook runs, so one that a hook sets again survives for a
        // later transition. A trigger tested with IfNot is left alone.
        for (const AnimatorCondition& c : t.conditions)
            if (c_.parameters[c.parameter].type == AnimatorParameterType::Trigger &&
                c.mode == ConditionMode::If)
                rt_.params[c.parameter].b = false;
        int target = t.to;
        // Leaving through the exit starts the state machine again: its enter hooks run first, then
        // the default state becomes the target.
        if (target == AnimatorTransition::kExit) {
            machineEnter(li);
            if (!ok()) return;
            target = c_.layers[li].defaultState;
        }
        const Runtime::Play& cur = rt_.layers[li].current;
        // A duration that is not fixed is a share of the state being left: 0.25 of a 2 s state
        // blends for 0.5 s.
        const double duration = t.fixedDuration ? t.duration : t.duration * rt_.state(li, cur.state).length();
        begin(li, target, duration, t.offset, t.from == AnimatorTransition::kAnyState);
    }

    // Into `target`: at once (enter it, then leave the old state), or as a blend whose old state
    // is left when the blend ends.
    void begin(int li, int target, double duration, float offset, bool anyState) {
        Runtime::Layer& L = rt_.layers[li];
        // Both times start at the offset, so the stretch before it does not count as played and
        // its events do not fire.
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

    // The request is copied and cleared before any hook runs, so a play requested by one of those
    // hooks is kept for the next update.
    void applyPending(int li) {
        Runtime::Layer& L = rt_.layers[li];
        const Runtime::Pending p = L.pending;
        L.pending.active = false;
        // A running blend is cut short first: its target becomes current and the old state is
        // left, so the new play starts from a single state.
        if (L.inTransition) {
            const Runtime::Play old = L.current;
            L.current = L.next;
            L.current.fresh = false;
            L.inTransition = false;
            callExit(li, old);
            if (!ok()) return;
        }
        // A negative time asks for no particular start, so a state already playing simply
        // continues, without enter or exit hooks.
        if (p.state == L.current.state && p.normalizedTime < 0) return;
        begin(li, p.state, p.duration, std::max(p.normalizedTime, 0.0f), false);
    }

    // Gives each pair of part and property one slot, shared by all layers and states that animate
    // it, so their values can be blended. The rest pose is read here, before this runtime has
    // written any part.
    void bind() {
        rt_.slots.clear();
        // One list per state over all layers: if the last layer's base is 3 and it has 2 states,
        // there are 5.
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
                    // A curve whose part was not found still gets its -1, because sampleInto()
                    // pairs curves and slots by index.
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
            // The current state fills side a and the incoming one side b; the pass stamp tells
            // combine() which sides hold a value for this layer.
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
            // A part animated by both states appears in both calls; blending it a second time
            // would apply the layer weight twice.
            if (slot.donePass == rt_.pass) continue;
            slot.donePass = rt_.pass;
            // The first layer to reach a slot in this frame starts from the rest pose, so a
            // half-weight layer with nothing below it lands halfway between rest and its own
            // value.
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
                // With 2 from below, a = 4, b = 8, w = 0.25 and lw = 0.5, the layer value is 5 and
                // the slot ends at 3.5.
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
    // Shared, so it can still be read after the animator is gone.
    std::shared_ptr<LifeToken> life_;
};

void Animator::update(float dt) {
    // updating_ stops a hook or event from starting a second update of the same animator inside
    // this one.
    if (!rt_ || !isActiveAndEnabled() || updating_) return;
    // Kept without the animator's speed, so velocity_ is distance per second of frame time: 0.2
    // units in a 0.1 s frame is 2, however fast the animator plays.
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
    // A local copy, since no member may be read after the loop until the animator is known to
    // exist.
    const auto life = lifeToken();
    for (size_t li = 0; step.ok() && li < rt.layers.size(); ++li) step.stepLayer(static_cast<int>(li));
    if (!life->object) return;  // destroyed by one of its own hooks or events
    if (step.ok()) {
        step.samplePose();
        Transform& self = transform();
        // The movement is turned by the rotation from before this frame's root turn. It is worked
        // out even when root motion is off, so the delta and velocity stay current.
        deltaPosition_ = self.rotation() * rt.rootDelta;
        velocity_ = deltaPosition_ / frameDt;
        if (applyRootMotion) {
            if (deltaPosition_ != Vector3(0)) self.setPosition(self.position() + deltaPosition_);
            if (rt.rootTurn != Quaternion(1, 0, 0, 0)) self.setRotation(self.rotation() * rt.rootTurn);
        }
    }
    // Also reached when the controller was swapped during the loop; that update writes no pose,
    // but the animator must be able to update again.
    updating_ = false;
    retired_.reset();
}

}  // namespace engine
