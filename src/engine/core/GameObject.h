#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    Handle<GameObject> handle() { return Handle<GameObject>(this); }
    /// Marked to survive scene loads (only roots are kept; children follow their root).
    bool persistent() const;
    /// Object path from its root, "Root/Child/Leaf".
    std::string path() const;

    template <class T, class... A>
    T& addComponent(A&&... args);
    /// Adds a component by its registered type name; null if the name is unknown.
    Component* addComponent(std::string_view typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// A component of it (switched off or not) has OnBecameVisible or OnBecameInvisible.
    bool hearsVisibility() const { return visibilityHandlers_ > 0; }

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// As above, into the caller's buffer (cleared first).
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// As above, into the caller's buffer (cleared first).
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(std::string_view typeName) const;

    /// Calls the operation on every component of this object that has it ("SetActive" is also
    /// understood). Returns how many received it.
    int sendMessage(std::string_view operation, const Value& arg = {});
    /// The same for an operation of two arguments.
    int sendMessage(std::string_view operation, const Value& first, const Value& second);
    /// As sendMessage, on this object and all of its descendants.
    int broadcastMessage(std::string_view operation, const Value& arg = {});

    // Finding, in the running engine.
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
    static void findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

private:
    friend class SceneBuilder;
    friend class Engine;
    GameObject(Engine& engine, std::string name);
    Component& attachComponent(std::unique_ptr<Component> c, const TypeInfo* info, uint32_t callbacks);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool staged_ = false;  // built by a scene load that has not been committed yet
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int visibilityHandlers_ = 0;  // components with OnBecameVisible or OnBecameInvisible
    size_t slot_ = 0;             // index in the engine's object list
    ListSlot relayeredSlot_;      // in the engine's list of watched objects whose layer changed
};

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    return static_cast<T&>(attachComponent(std::move(c), nullptr, callbacksOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    getComponents(out);
    return out;
}

template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* ch : transform_->children())
        if (T* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    getComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    // Depth first, each object's own components before its children's.
    auto walk = [&out, includeInactive](const GameObject& go, auto& self) -> void {
        if (!includeInactive && !go.activeInHierarchy_) return;
        for (const auto& c : go.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : go.transform_->children()) self(ch->gameObject(), self);
    };
    walk(*this, walk);
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace engine
