#pragma once
// The animator: plays a controller's state machine on the object it sits on. Game code writes
// parameters; once a frame (after tweens) the animator system advances every enabled animator:
// clip playheads move, transitions are taken, clip events and state hooks are called and the
// clips are sampled onto the object's parts, blended during transitions and across layers (each
// layer above the first overrides the ones below by its weight).
//
// Parts a state stops animating go back to the pose they had when the animator first bound its
// clips. Curves on the object itself ("" path) place it like any part unless applyRootMotion is
// on: then the object moves by the change of those curves, turned by its own rotation. The
// change is reported as deltaPosition/velocity either way.
//
// A disabled animator stands still; enabled again it starts over at the default states unless
// keepStateOnDisable is set (parameters keep their values in both cases, so a flag written once
// still holds when the object comes back on screen). With a time scale of 0 an animator in the
// normal update mode stands still too.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class AnimatorSystem;

struct AnimatorStateInfo {
    int fullPathHash = 0;  // "Layer.State"
    int shortNameHash = 0;
    int tagHash = 0;
    /// Whole loops before the point, then the fraction into the clip (grows past 1 for a clip
    /// that does not loop).
    float normalizedTime = 0;
    float length = 0;  // seconds of the state's clip
    float speed = 0;   // the state's speed
    float speedMultiplier = 1;
    bool loop = false;

    bool isName(std::string_view name) const;  // "State" or "Layer.State"
    bool isTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // 0..1 through the blend
    float duration = 0;        // seconds
    bool anyState = false;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    std::string name;
    float length = 0;
    float weight = 0;
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    static constexpr int stringToHash(std::string_view name) { return animatorHash(name); }

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Starts the new controller over at its default states with its default parameters.
    void setController(std::shared_ptr<const AnimatorController> controller);

    // Designer fields.
    bool applyRootMotion = false;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    // Parameters by name or by id (stringToHash). An unknown name logs a warning once and is ignored.
    void setTrigger(std::string_view name) { setTrigger(stringToHash(name), name); }
    void setTrigger(int id) { setTrigger(id, {}); }
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name), name); }
    void resetTrigger(int id) { resetTrigger(id, {}); }
    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value, name); }
    void setBool(int id, bool value) { setBool(id, value, {}); }
    bool getBool(std::string_view name) const { return getBool(stringToHash(name), name); }
    bool getBool(int id) const { return getBool(id, {}); }
    void setInteger(std::string_view name, int value) { setInteger(stringToHash(name), value, name); }
    void setInteger(int id, int value) { setInteger(id, value, {}); }
    int getInteger(std::string_view name) const { return getInteger(stringToHash(name), name); }
    int getInteger(int id) const { return getInteger(id, {}); }
    void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value, name); }
    void setFloat(int id, float value) { setFloat(id, value, {}); }
    float getFloat(std::string_view name) const { return getFloat(stringToHash(name), name); }
    float getFloat(int id) const { return getFloat(id, {}); }
    bool hasParameter(int id) const;
    int parameterCount() const;

    // Layers and states.
    int layerCount() const;
    std::string_view layerName(int layer) const;
    int layerIndex(std::string_view name) const;  // -1 if none
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    /// The state being blended into; all zero outside a transition.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo getAnimatorTransitionInfo(int layer) const;
    bool isInTransition(int layer) const;
    std::vector<AnimatorClipInfo> getCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> getNextAnimatorClipInfo(int layer) const;

    /// Switches to a state at the next update (on `layer`, or the first layer that has it for -1),
    /// at `normalizedTime` (below 0: from the start, or nothing if it is already playing).
    void play(std::string_view state, int layer = -1, float normalizedTime = -1) {
        play(stringToHash(state), layer, normalizedTime, state);
    }
    void play(int stateId, int layer = -1, float normalizedTime = -1) {
        play(stateId, layer, normalizedTime, {});
    }
    /// As play, blending over `seconds`.
    void crossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = -1) {
        crossFade(stringToHash(state), seconds, layer, normalizedTime, state);
    }
    void crossFade(int stateId, float seconds, int layer = -1, float normalizedTime = -1) {
        crossFade(stateId, seconds, layer, normalizedTime, {});
    }

    // Root motion of the last update (world space).
    Vector3 deltaPosition() const { return deltaPosition_; }
    Vector3 velocity() const { return velocity_; }

    /// This animator's instance of a hook class (the first, if several states carry one).
    template <class T>
    T* getBehaviour();
    const std::vector<std::unique_ptr<StateMachineBehaviour>>& behaviours();

    /// Advances by `dt` seconds; the animator system calls it every frame.
    void update(float dt);

    void OnEnable() override;
    void OnDisable() override;

    struct Runtime;

private:
    friend class AnimatorSystem;
    friend class AnimatorStepper;
    void setTrigger(int id, std::string_view name);
    void resetTrigger(int id, std::string_view name);
    void setBool(int id, bool value, std::string_view name);
    bool getBool(int id, std::string_view name) const;
    void setInteger(int id, int value, std::string_view name);
    int getInteger(int id, std::string_view name) const;
    void setFloat(int id, float value, std::string_view name);
    float getFloat(int id, std::string_view name) const;
    void play(int stateId, int layer, float normalizedTime, std::string_view name);
    void crossFade(int stateId, float seconds, int layer, float normalizedTime, std::string_view name);
    int parameterSlot(int id, std::string_view name, AnimatorParameterType a, AnimatorParameterType b) const;
    void warnOnce(int id, std::string_view text) const;
    void warnNoReceiver(const std::string& operation);
    void ensureHooks();

    std::shared_ptr<const AnimatorController> controller_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<Runtime> retired_;  // replaced from inside this animator's own update
    bool updating_ = false;
    mutable std::vector<int> warned_;
    Vector3 deltaPosition_{0};
    Vector3 velocity_{0};
    bool wasDisabled_ = false;
    ListSlot systemSlot_;
};

template <class T>
T* Animator::getBehaviour() {
    for (const auto& h : behaviours())
        if (auto* t = dynamic_cast<T*>(h.get())) return t;
    return nullptr;
}

}  // namespace engine
