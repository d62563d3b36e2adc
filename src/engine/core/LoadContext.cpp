/*
 * Builds error locations and handles object references: on load they are queued with their
 * location until the objects exist, on save they are written as index paths or pins.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

std::string LoadContext::where() const {
    std::string w = file_;
    if (!objectPath.empty()) w += ": object '" + objectPath + "'";
    if (!field.empty()) w += ": field '" + field + "'";
    return w;
}

void LoadContext::fail(std::string_view problem) const {
    throw DataError(where() + ": " + std::string(problem));
}

void LoadContext::deferObject(const nlohmann::json& ref, std::function<std::string(GameObject*)> assign) {
    if (!(ref.is_null() || ref.is_string() || ref.is_object())) fail("expected an object reference (a path)");
    // where() is taken now, since objectPath and field can change before the reference is
    // resolved.
    pending.push_back(Pending{where(), file_, objectPath, field, ref, scope, std::move(assign)});
}

Assets& LoadContext::assets() const { return engine_.assets(); }

nlohmann::json SaveContext::objectRef(const GameObject* target) {
    if (!target) return nullptr;
    std::vector<int> indices;
    // Child 0 of the root's child 2 collects {0, 2}, reversed to {2, 0}; the root itself gives an
    // empty list.
    for (const Transform* t = &target->transform(); t; t = t->parent()) {
        if (&t->gameObject() == root_) {
            std::reverse(indices.begin(), indices.end());
            return nlohmann::json{{"copyPath", indices}};
        }
        indices.push_back(t->siblingIndex());
    }
    pinned.push_back(const_cast<GameObject*>(target));
    return nlohmann::json{{"pin", pinned.size() - 1}};
}

}  // namespace engine
