#pragma once
// Designer-wired event lists: persistent listeners from scene data (target + operation + constant
// or passed-on argument) and listeners added from code.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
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

private:
    // The listener being called, copied out of the list into storage that is kept (its texts'
    // too), so that an invoke allocates nothing.
    mutable PersistentListener current_;
    mutable int invoking_ = 0;
};

template <class... Args>
class EventList : public EventListBase {
    static_assert(sizeof...(Args) <= 1, "event lists pass no argument or one");

public:
    using Callback = std::function<void(Args...)>;
    int addListener(Callback cb) {
        runtime_.push_back({++nextId_, false, std::make_shared<const Callback>(std::move(cb))});
        return nextId_;
    }
    void removeListener(int id) {
        for (auto& l : runtime_)
            if (l.id == id) l.removed = true;
        dropRemoved();
    }
    void removeAllListeners() {
        for (auto& l : runtime_) l.removed = true;
        dropRemoved();
    }
    size_t listenerCount() const {
        size_t n = persistent_.size();
        for (const auto& l : runtime_) n += l.removed ? 0 : 1;
        return n;
    }

    /// Every listener present when the call begins is called, whatever the listeners add or
    /// remove meanwhile; added ones wait for the next call.
    void invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0)
            invokePersistent(Value{});
        else
            invokePersistent(Value(args...));
        // By index with the callback held: a listener may add listeners (the list may move) or
        // remove them (dropped once no call walks the list).
        ++walking_;
        const size_t n = runtime_.size();
        for (size_t i = 0; i < n; ++i) {
            const std::shared_ptr<const Callback> cb = runtime_[i].callback;
            (*cb)(args...);
        }
        --walking_;
        dropRemoved();
    }

private:
    struct Runtime {
        int id;
        bool removed;
        std::shared_ptr<const Callback> callback;
    };
    void dropRemoved() const {
        if (walking_ == 0) std::erase_if(runtime_, [](const Runtime& l) { return l.removed; });
    }
    mutable std::vector<Runtime> runtime_;
    mutable int walking_ = 0;
    int nextId_ = 0;
};

using VoidEvent = EventList<>;
using IntEvent = EventList<int>;
using FloatEvent = EventList<float>;
using BoolEvent = EventList<bool>;
using TextEvent = EventList<std::string>;
using VectorEvent = EventList<Vector3>;

}  // namespace engine
