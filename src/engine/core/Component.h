#pragma once
// Components live on a GameObject. Every component may be enabled or disabled and receives the
// lifecycle calls in the engine's frame order; game scripts derive from Behaviour.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SlotList.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
struct TypeInfo;
class Collider;
struct Collision;

/// Which per-frame calls a component class overrides; the engine only dispatches those.
enum Callback : uint32_t {
    kCallUpdate = 1u << 0,
    kCallFixedUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    /// OnBecameVisible or OnBecameInvisible: the render world checks the object's renderers.
    kCallVisibility = 1u << 3,
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Reflection data of this component's class (null for an unregistered class).
    const TypeInfo* typeInfo() const { return typeInfo_; }
    std::string_view typeName() const;
    /// Calls a registered operation of this component by name. Returns false if it has none.
    bool call(std::string_view operation, const Value& arg = {});
    bool call(std::string_view operation, const Value& first, const Value& second);

    template <class T>
    T* getComponent() const;

    // Lifecycle, in the order the engine calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts and visibility, delivered by the physics, render and particle systems.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnParticleCollision(GameObject&) {}

protected:
    Component() = default;

private:
    friend class SceneBuilder;
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    // Places in the engine's start queue and its Update, FixedUpdate and LateUpdate lists.
    ListSlot startSlot_;
    ListSlot updateSlot_;
    ListSlot fixedUpdateSlot_;
    ListSlot lateUpdateSlot_;
};

/// Per-frame and visibility callbacks that `T` overrides, found at compile time.
template <class T>
constexpr uint32_t callbacksOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), decltype(&Component::OnBecameVisible)> ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), decltype(&Component::OnBecameInvisible)>)
        m |= kCallVisibility;
    return m;
}

}  // namespace engine
