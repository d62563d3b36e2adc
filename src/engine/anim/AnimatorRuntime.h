#pragma once
// What an animator holds while it runs its controller: parameter values, each layer's playheads,
// transition and pending jump, the state hooks, and the parts its clips move. Shared by the
// animator's source files; nothing outside them sees it.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Transform.h"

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

}  // namespace engine
