#include "engine/core/EventList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void EventListBase::invokePersistent(const Value& passed) const {
    // By index, each listener copied before its call: a listener may rewire the list (a panel
    // re-binding its buttons). The copy goes into storage the list keeps, so that a call
    // allocates nothing; a nested call of the same list copies into its own. Listeners added
    // during the call wait for the next one.
    PersistentListener nested;
    PersistentListener& l = invoking_ > 0 ? nested : current_;
    ++invoking_;
    const size_t count = persistent_.size();
    for (size_t i = 0; i < count && i < persistent_.size(); ++i) {
        l = persistent_[i];
        if (l.twoArguments) {
            if (l.resolved) {
                if (Component* c = l.component.get(); c && !l.resolved->call(*c, l.constant, l.constant2))
                    Log::error("event: operation '{}' cannot take these two arguments", l.operation);
            } else if (GameObject* g = l.target.get()) {
                g->sendMessage(l.operation, l.constant, l.constant2);
            }
            continue;
        }
        const Value object = l.constantIsObject ? Value(l.objectConstant.get()) : Value{};
        const Value& arg = l.passArgument ? passed : l.constantIsObject ? object : l.constant;
        if (l.resolved) {
            Component* c = l.component.get();
            if (!c) continue;  // its target was destroyed
            if (!l.resolved->call(*c, arg))
                Log::error("event: operation '{}' cannot take a {} argument", l.operation,
                           argKindName(kindOf(arg)));
        } else if (GameObject* g = l.target.get()) {
            g->sendMessage(l.operation, arg);
        }
    }
    --invoking_;
}

}  // namespace engine
