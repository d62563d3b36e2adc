#include "engine/core/EventList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void EventListBase::invokePersistent(const Value& passed) const {
    // Copy: a listener may change the list (a panel rewiring its buttons).
    if (persistent_.empty()) return;
    const std::vector<PersistentListener> listeners = persistent_;
    for (const PersistentListener& l : listeners) {
        const Value arg = l.passArgument      ? passed
                          : l.constantIsObject ? Value(l.objectConstant.get())
                                               : l.constant;
        if (l.resolved) {
            Component* c = l.component.get();
            if (!c) continue;  // its target was destroyed
            if (!l.resolved->call(*c, arg))
                Log::error("event: operation '{}' cannot take a {} argument", l.operation, argKindName(kindOf(arg)));
        } else if (GameObject* g = l.target.get()) {
            g->sendMessage(l.operation, arg);
        }
    }
}

}  // namespace engine
