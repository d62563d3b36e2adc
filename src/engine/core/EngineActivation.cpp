/*
 * Keeps each object's cached activeInHierarchy_ in step with its own flag and its parent's state,
 * and moves components in and out of the callback lists as that changes. activationChanged
 * compares the wanted state with the cached one and walks the subtree only when they differ.
 * Callbacks run in the middle of these walks and can destroy or deactivate the object being
 * walked, hence the handles. Nested walks share walkedChildren_ as a stack: each pushes its own
 * slice and cuts the vector back when done.
 */
#include <algorithm>

#include "engine/core/Engine.h"

// Activation: objects and components entering and leaving the frame's lists.
namespace engine {

void Engine::activationChanged(GameObject& go) {
    const Transform* p = go.transform().parent();
    const bool now = go.activeSelf_ && (!p || p->gameObject().activeInHierarchy_) && !go.destroyPending_;
    // A staged object stays inactive whatever its flags say; commitStaged clears staged_ first and
    // then comes through here.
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
            // Set before the call, so that an activation triggered from inside Awake does not run
            // Awake a second time.
            c->awoken_ = true;
            c->Awake();
            if (!h || !go.activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->onEnabled_) enableComponent(*c);
        if (!h || !go.activeInHierarchy_) return;
    }
    const size_t from = pushChildren(go), to = walkedChildren_.size();
    // Indices rather than iterators, because a nested activateTree pushes onto the same vector and
    // may reallocate it.
    for (size_t i = from; i < to; ++i) {
        if (!h || !go.activeInHierarchy_) break;
        // A child moved elsewhere on the way had its state settled by the move.
        if (walkedChildren_[i]->parent() != &go.transform()) continue;
        GameObject& kg = walkedChildren_[i]->gameObject();
        if (kg.activeSelf_ && !kg.activeInHierarchy_ && !kg.staged_) activateTree(kg);
    }
    walkedChildren_.resize(from);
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
    const size_t from = pushChildren(go), to = walkedChildren_.size();
    for (size_t i = from; i < to; ++i) {
        GameObject& kg = walkedChildren_[i]->gameObject();
        if (walkedChildren_[i]->parent() == &go.transform() && kg.activeInHierarchy_) deactivateTree(kg);
    }
    walkedChildren_.resize(from);
}

size_t Engine::pushChildren(const GameObject& go) {
    const size_t from = walkedChildren_.size();
    const auto& kids = go.transform().children();
    walkedChildren_.insert(walkedChildren_.end(), kids.begin(), kids.end());
    return from;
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
    // A component not yet started waits in startQueue_; one that has started goes straight back
    // into the callback lists.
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
    // Bit k of callbacks_ selects lists_[k]: a mask of 5 (binary 101) joins lists 0 and 2 and
    // skips list 1.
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
