/*
 * Creates state hooks from JSON by class name: the registry finds the type for a name, and the
 * type constructs an instance and passes each value to the matching field's reader.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include "engine/core/Log.h"

namespace engine {

const StateHookField* StateHookType::findField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

std::unique_ptr<StateMachineBehaviour> StateHookType::create(const nlohmann::json& values,
                                                             LoadContext& ctx) const {
    auto hook = construct();
    const std::string outer = ctx.field;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() == "type") continue;
        // Extends the path for error messages, such as "hook" to "hook.height"; the caller's path
        // is put back after the loop.
        ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
        const StateHookField* f = findField(it.key());
        // fail() must not return, since f is used right after.
        if (!f) ctx.fail("hook " + name + " has no field '" + it.key() + "'");
        f->read(*hook, it.value(), ctx);
    }
    ctx.field = outer;
    return hook;
}

StateHookRegistry& StateHookRegistry::instance() {
    static StateHookRegistry r;
    return r;
}

StateHookType& StateHookRegistry::add(StateHookType type) {
    if (auto it = byName_.find(type.name); it != byName_.end()) {
        Log::error("state hook '{}' is registered twice; keeping the first", type.name);
        return *it->second;
    }
    // Each type is allocated separately, so the map's pointers and the returned reference stay
    // valid when the vector grows.
    types_.push_back(std::make_unique<StateHookType>(std::move(type)));
    StateHookType* t = types_.back().get();
    byName_[t->name] = t;
    return *t;
}

const StateHookType* StateHookRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace engine
