// Activation: objects and components entering and leaving the frame's lists.
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

void Engine::activationChanged(GameObject& go) {
    const Transform* p = go.transform().parent();
    const bool now = go.activeSelf_ && (!p || p->gameObject().activeInHierarchy_) && !go.destroyPending_;
    if (go.staged_) {
        go.activeInHierarchy_ = false;
        return;
    }
    if (now == go.activeInHierarchy_) return;
    if (now)
        activateTree(go);
    else
        deactivateTree(go);
}

void Engine::activateTree(GameObject& go) {
    Handle<GameObject> h(&go);
    go.activeInHierarchy_ = true;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!h || !go.activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->onEnabled_) enableComponent(*c);
        if (!h || !go.activeInHierarchy_) return;
    }
    auto kids = go.transform().children();
    for (Transform* k : kids) {
        if (!h || !go.activeInHierarchy_) return;
        GameObject& kg = k->gameObject();
        if (kg.activeSelf_ && !kg.activeInHierarchy_ && !kg.staged_) activateTree(kg);
    }
}

void Engine::deactivateTree(GameObject& go) {
    Handle<GameObject> h(&go);
    go.activeInHierarchy_ = false;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        // Routines end with their object's activation, whether or not the component is enabled.
        scheduler_.stopRoutinesOf(*c);
        if (c->onEnabled_) disableComponent(*c);
        if (!h) return;
    }
    auto kids = go.transform().children();
    for (Transform* k : kids)
        if (k->gameObject().activeInHierarchy_) deactivateTree(k->gameObject());
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& go = *c.owner_;
    if (go.staged_ || !go.activeInHierarchy_) return;
    if (!c.awoken_) {
        Handle<Component> h(&c);
        c.awoken_ = true;
        c.Awake();
        if (!h || !go.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.onEnabled_)
        enableComponent(c);
    else if (!c.enabled_ && c.onEnabled_)
        disableComponent(c);
}

void Engine::enableComponent(Component& c) {
    c.onEnabled_ = true;
    if (c.started_)
        addToLists(c);
    else
        startQueue_.add(c);
    c.OnEnable();
}

void Engine::disableComponent(Component& c) {
    // Disabling a behaviour leaves its routines running; deactivation and destruction end them.
    c.onEnabled_ = false;
    removeFromLists(c);
    c.OnDisable();
}

void Engine::addToLists(Component& c) {
    for (int k = 0; k < 3; ++k)
        if (c.callbacks_ & (1u << k)) lists_[k].add(c);
}

void Engine::removeFromLists(Component& c) {
    for (auto& l : lists_) l.remove(c);
    startQueue_.remove(c);
}

void Engine::compactLists() {
    for (auto& l : lists_) l.compact();
}

}  // namespace engine
