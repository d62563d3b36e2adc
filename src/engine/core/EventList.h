#pragma once
// Designer-wired event lists: persistent listeners from scene data (target + operation + constant
// or passed-on argument) and listeners added from code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/GameObject.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Component;
struct OperationInfo;

struct PersistentListener {
    Handle<GameObject> target;
    Handle<Component> component;  // empty: every component of the target that has the operation
    std::string operation;
    const OperationInfo* resolved = nullptr;  // set when `component` is given
    bool passArgument = false;
    Value constant;
    Handle<GameObject> objectConstant;  // an object argument, kept as a handle
    bool constantIsObject = false;
    /// A second constant: the listener calls an operation of two arguments (constant, constant2).
    bool twoArguments = false;
    Value constant2;
};

class EventListBase {
public:
    std::vector<PersistentListener>& persistent() { return persistent_; }
    const std::vector<PersistentListener>& persistent() const { return persistent_; }
    size_t persistentCount() const { return persistent_.size(); }

protected:
    void invokePersistent(const Value& passed) const;
    std::vector<PersistentListener> persistent_;
};

template <class... Args>
class EventList : public EventListBase {
    static_assert(sizeof...(Args) <= 1, "event lists pass no argument or one");

public:
    using Callback = std::function<void(Args...)>;
    int addListener(Callback cb) {
        runtime_.push_back({++nextId_, std::move(cb)});
        return nextId_;
    }
    void removeListener(int id) {
        std::erase_if(runtime_, [id](const auto& l) { return l.first == id; });
    }
    void removeAllListeners() { runtime_.clear(); }
    size_t listenerCount() const { return persistent_.size() + runtime_.size(); }

    void invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0)
            invokePersistent(Value{});
        else
            invokePersistent(Value(args...));
        // Copy: a listener may add or remove listeners.
        auto listeners = runtime_;
        for (auto& l : listeners) l.second(args...);
    }

private:
    std::vector<std::pair<int, Callback>> runtime_;
    int nextId_ = 0;
};

using VoidEvent = EventList<>;
using IntEvent = EventList<int>;
using FloatEvent = EventList<float>;
using BoolEvent = EventList<bool>;
using TextEvent = EventList<std::string>;
using VectorEvent = EventList<Vector3>;

}  // namespace engine
