// The animator's parameters: set and read by id or name, with one warning per wrong name or type.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Gives the same words as the JSON "type" key, so a warning matches what the controller's data
// says.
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

}  // namespace

// Remembers the id, not the text, so a second problem with the same id stays silent even if its
// message differs. It is const so that getters can warn too, which means warned_ changes even
// through a const animator.
void Animator::warnOnce(int id, std::string_view text) const {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::warning("animator on '{}': {}", gameObject().path(), text);
}

// The xor keeps event ids apart from the plain hashes of parameters and states: a missing receiver
// for "Walk" and a missing parameter "Walk" each get their own warning.
void Animator::warnNoReceiver(const std::string& operation) {
    warnOnce(animatorHash(operation) ^ 0x5a5a5a5a,
             fmt::format("animation event '{}' has no receiver on the object", operation));
}

// Shared gate of the setters and getters: returns an index that is valid in both the controller's
// parameters and rt_->params, which must stay in the same order, or -1 after a warning. The lookup
// goes by id; name only improves the message. Callers that accept a single type pass it twice.
int Animator::parameterSlot(int id, std::string_view name, AnimatorParameterType a,
                            AnimatorParameterType b) const {
    if (!rt_) {
        // Id 0 stands for the missing controller, and crossFade uses it too, so the two share one
        // warning.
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

// Accepts triggers as well, since both types live in b: true acts like setTrigger and false like
// resetTrigger.
void Animator::setBool(int id, bool value, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    if (i >= 0) rt_->params[i].b = value;
}

// False can also mean that the parameter is missing or of another type; hasParameter tells a
// missing one apart.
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

// Types aren't converted: setting a float on an int parameter warns and changes nothing.
void Animator::setFloat(int id, float value, std::string_view name) {
    const int i = parameterSlot(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    if (i >= 0) rt_->params[i].f = value;
}

float Animator::getFloat(int id, std::string_view name) const {
    const int i = parameterSlot(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    return i >= 0 ? rt_->params[i].f : 0.0f;
}

// Doesn't go through parameterSlot, so probing for an optional parameter leaves no warning.
bool Animator::hasParameter(int id) const { return rt_ && rt_->controller->findParameter(id) >= 0; }
int Animator::parameterCount() const { return rt_ ? static_cast<int>(rt_->params.size()) : 0; }

}  // namespace engine
