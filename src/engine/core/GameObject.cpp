/*
 * Implements the parts of a scene object that need the engine or the type registry. Changes of
 * name, tag and active flag are handed to the engine, and components are attached through one
 * routine that sets owner, type info and callback bits. Lookup by type name and message sending
 * rest on that type info and skip a component without it. Sending also holds a life token, because
 * an operation may destroy the object in mid-loop.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The Transform is wired by hand, without attachComponent, so the engine is not told of it here.
// components_ owns it as its first entry; transform_ is a plain pointer to it.
GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) { engine_->renamed(*this, std::move(name)); }

void GameObject::setTag(std::string tag) { engine_->retagged(*this, std::move(tag)); }

void GameObject::setLayer(int layer) {
    // Clamped before the comparison, so 40 becomes 31 and changes nothing on an object already on
    // layer 31.
    layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (layer == layer_) return;
    layer_ = layer;
    // The physics world keeps the layers of what it holds for its casts' filters.
    if (transform().watched()) engine_->relayeredObjects().add(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->activationChanged(*this);
}

// Only the root's flag counts: a child's own persistent_ is ignored under a root without it.
bool GameObject::persistent() const {
    const Transform& r = const_cast<GameObject*>(this)->transform().root();
    return r.gameObject().persistent_;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

Component& GameObject::attachComponent(std::unique_ptr<Component> c, const TypeInfo* info,
                                       uint32_t callbacks) {
    c->owner_ = this;
    Component& ref = *c;
    if (!info) info = TypeRegistry::instance().find(typeid(ref));
    c->typeInfo_ = info;
    c->callbacks_ = callbacks;
    if (callbacks & kCallVisibility) ++visibilityHandlers_;
    components_.push_back(std::move(c));
    // Comes last, when the component is owned and listed. For a staged or inactive object the
    // engine is not told here.
    if (!staged_ && activeInHierarchy_) engine_->componentEnabledChanged(ref);
    return ref;
}

Component* GameObject::addComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info || !info->create) return nullptr;
    return &attachComponent(info->create(), info, info->callbacks);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeInfo() && c->typeInfo()->isA(typeName)) return c.get();
    // Reached when no type info matched; the constructor gives its Transform none.
    if (typeName == "Transform") return transform_;
    return nullptr;
}

int GameObject::sendMessage(std::string_view operation, const Value& arg) {
    // The object handles this name itself and asks no component. An argument that cannot become a
    // bool counts as not received.
    if (operation == "SetActive") {
        Value b;
        if (!convertValue(arg, ArgKind::Bool, b)) return 0;
        setActive(std::get<bool>(b));
        return 1;
    }
    int n = 0;
    // An operation may destroy this very object (destroyImmediate): stop asking it then.
    const std::shared_ptr<LifeToken> life = lifeToken();
    // Index loop: an operation may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->typeInfo()) continue;
        const OperationInfo* op = c->typeInfo()->findOperation(operation);
        if (!op) continue;
        const bool called = op->call(*c, arg);
        // Once the object is gone, components_ and path() must not be touched, so only locals are
        // used: two calls taken before and this one accepted give 3.
        if (!life->object) return n + (called ? 1 : 0);
        if (called)
            ++n;
        else
            Log::error("'{}' on '{}' cannot take a {} argument", operation, path(), argKindName(kindOf(arg)));
    }
    return n;
}

// Here "SetActive" has no special meaning and goes to the components like other names.
int GameObject::sendMessage(std::string_view operation, const Value& first, const Value& second) {
    int n = 0;
    const std::shared_ptr<LifeToken> life = lifeToken();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->typeInfo()) continue;
        const OperationInfo* op = c->typeInfo()->findOperation(operation);
        if (!op) continue;
        const bool called = op->call(*c, first, second);
        if (!life->object) return n + (called ? 1 : 0);
        if (called)
            ++n;
        else
            Log::error("'{}' on '{}' cannot take {} and {} arguments", operation, path(),
                       argKindName(kindOf(first)), argKindName(kindOf(second)));
    }
    return n;
}

int GameObject::broadcastMessage(std::string_view operation, const Value& arg) {
    // Taken before sending, since transform_ must not be read if the operation destroyed this
    // object.
    const std::shared_ptr<LifeToken> life = lifeToken();
    int n = sendMessage(operation, arg);
    if (!life->object) return n;
    auto kids = transform_->children();
    for (Transform* c : kids) n += c->gameObject().broadcastMessage(operation, arg);
    return n;
}

GameObject* GameObject::find(std::string_view nameOrPath) { return Engine::current().find(nameOrPath); }
GameObject* GameObject::findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    return Engine::current().findAllWithTag(tag);
}
void GameObject::findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    Engine::current().findAllWithTag(tag, out);
}

}  // namespace engine
