// The animator's layers and states: weights, what plays and what it blends into, and jumps to a
// state by id or name.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/core/Log.h"

namespace engine {

// Answers questions about an animator's layers and takes requests to change state, all through the
// runtime rt_. The count is 0 without one, so the range checks in the other queries also keep them
// from following a null rt_. Queries read a layer's current and next playheads and its blend; play
// and crossFade leave those alone and store a pending request on the layer.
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

// The first layer reports full weight whatever is stored for it, and setLayerWeight ignores layer
// 0 to match. An unknown layer gives 0.
float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layer == 0 ? 1.0f : rt_->layers[layer].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) rt_->layers[layer].weight = weight;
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
    // blend() runs from 0 to 1: 0.05 elapsed of 0.2 gives 0.25. A duration of 0 gives 1.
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
    // The outgoing clip gets what the incoming one leaves: at blend 0.25 it is 0.75 here and 0.25
    // in getNextAnimatorClipInfo.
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
    // A negative layer means searching them in order. The first one holding the id wins and is
    // written back to `layer`, which indexes the runtime layers below.
    if (layer < 0) {
        for (size_t l = 0; l < c.layers.size() && state < 0; ++l)
            if ((state = c.layers[l].findState(stateId)) >= 0) layer = static_cast<int>(l);
    } else if (layer < static_cast<int>(c.layers.size())) {
        state = c.layers[layer].findState(stateId);
    }
    // A layer index past the end also arrives here, with state still -1.
    if (state < 0) {
        warnOnce(stateId, name.empty() ? fmt::format("no state with id {}", stateId)
                                       : fmt::format("no state '{}'", name));
        return;
    }
    // Replaces a request still waiting on this layer, so the last call wins. Negative seconds
    // become 0.
    rt_->layers[layer].pending = Runtime::Pending{true, state, normalizedTime, std::max(seconds, 0.0f)};
}

}  // namespace engine
