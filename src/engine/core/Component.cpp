/*
 * Reaches the transform and engine through the owning GameObject, and runs registered operations
 * by name. owner_ is used unchecked, so everything but the name lookups needs a component already
 * attached to an object.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool on) {
    // Returning early means the engine hears of real changes only, and it finds enabled_ already
    // updated.
    if (enabled_ == on) return;
    enabled_ = on;
    owner_->engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

std::string_view Component::typeName() const {
    return typeInfo_ ? std::string_view(typeInfo_->name) : "Component";
}

bool Component::call(std::string_view operation, const Value& arg) {
    if (!typeInfo_) return false;
    const OperationInfo* op = typeInfo_->findOperation(operation);
    // Also false when the operation's own call returns false.
    return op && op->call(*this, arg);
}

bool Component::call(std::string_view operation, const Value& first, const Value& second) {
    if (!typeInfo_) return false;
    const OperationInfo* op = typeInfo_->findOperation(operation);
    return op && op->call(*this, first, second);
}

}  // namespace engine
