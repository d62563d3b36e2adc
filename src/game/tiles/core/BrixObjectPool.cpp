/*
 * Hands out scene objects by template name and takes them back for reuse. SpawnObject searches the
 * list of that name for an inactive instance and instantiates only when it finds none.
 * ReserveObjects fills the same lists ahead of need. Instances stay listed while in use, so their
 * inactive state alone marks them as free.
 */
#include "game/tiles/core/BrixObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/GroundCollider.h"

namespace Brix {

void BrixObjectPool::Awake() { claim(*this, isPersistant); }

void BrixObjectPool::OnDestroy() { release(*this); }

engine::GameObject* BrixObjectPool::SpawnObject(const engine::TemplateRef& tpl) {
    if (!tpl) {
        engine::Log::warning("BrixObjectPool: SpawnObject was given no template");
        return nullptr;
    }
    const std::string& key = tpl->name();
    tempObjectList.clear();
    engine::GameObject* result = nullptr;
    auto& list = myPool[key];
    // Objects destroyed by other code (a scene unload took the ones placed in it) leave the list,
    // so that restarts do not make it grow.
    std::erase_if(list, [](const engine::Handle<engine::GameObject>& h) { return !h; });
    tempObjectList = list;
    for (const auto& entry : tempObjectList) {
        engine::GameObject* go = entry.get();
        // The loop runs on after a match, so a later free entry replaces an earlier one. A reused
        // instance still counts as free until its caller activates it, which must happen before
        // the next spawn of this name.
        if (go && !go->destroyPending() && !go->activeInHierarchy()) result = go;
    }
    if (!result) {
        result = engine().instantiate(*tpl);
        if (!result) return nullptr;
        result->setName(key);
        list.push_back(result);
    }
    result->transform().setParent(nullptr, true);
    // A model comes back with no character on it, whatever its last floor left behind.
    for (GroundCollider* ground : result->getComponentsInChildren<GroundCollider>(true))
        ground->occupied = false;
    return result;
}

void BrixObjectPool::ReleaseObject(engine::GameObject* instance) {
    if (!instance) return;
    instance->transform().setParent(&transform(), true);
    instance->setActive(false);
}

void BrixObjectPool::ReserveObjects(const engine::TemplateRef& tpl, int count) {
    if (!tpl || count == 0) return;
    const std::string& key = tpl->name();
    int& held = reserved_[key];
    // Giving back more than is held stops at zero, and lowering the total destroys no instance.
    // Example: 3 held and a count of 2 make 5; with 4 instances listed, the loop below makes one.
    held = std::max(0, held + count);
    auto& list = myPool[key];
    std::erase_if(list, [](const engine::Handle<engine::GameObject>& h) { return !h; });
    // Instances in use count as well, because the list holds them next to the parked ones.
    while (static_cast<int>(list.size()) < held) {
        engine::GameObject* made = engine().instantiate(*tpl);
        if (!made) return;
        made->setName(key);
        list.push_back(made);
        ReleaseObject(made);
    }
}

int BrixObjectPool::ReservedObjects(const engine::TemplateRef& tpl) const {
    if (!tpl) return 0;
    const auto it = reserved_.find(tpl->name());
    return it == reserved_.end() ? 0 : it->second;
}

ENGINE_REGISTER(BrixObjectPool, "BrixObjectPool") { t.field("isPersistant", &BrixObjectPool::isPersistant); }

}  // namespace Brix
