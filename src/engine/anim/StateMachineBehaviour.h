#pragma once
// State hooks: small classes a controller attaches to its states (or to a layer's state machine)
// by class name. Every animator gets its own instance of each attached hook, with the field
// values written in the controller. Registered like components, in a .cpp:
//
//   ENGINE_REGISTER_STATE_HOOK(JumpHook, "JumpHook") {
//       t.field("height", &JumpHook::height);
//   }
//
// Calls, per layer: OnStateMachineEnter when the layer starts (or comes back from an "Exit"
// transition); OnStateEnter when a state begins (the first frame of a transition into it);
// OnStateUpdate every later frame it plays, also while it blends out; OnStateExit when the blend
// away from it ends. A hook on the layer's state machine hears these for every state of the layer.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;
struct StateHookType;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateMachineEnter(Animator&, int /*stateMachinePathHash*/) {}
};

struct StateHookField {
    std::string name;
    std::function<void(StateMachineBehaviour&, const nlohmann::json&, LoadContext&)> read;
};

struct StateHookType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<StateMachineBehaviour>()> construct;
    std::vector<StateHookField> fields;

    const StateHookField* findField(std::string_view field) const;
    /// A new instance with the given field values ({"type": ..., <field>: <value>...}).
    /// Throws DataError naming ctx's file and field for a value of the wrong kind.
    std::unique_ptr<StateMachineBehaviour> create(const nlohmann::json& values, LoadContext& ctx) const;
};

class StateHookRegistry {
public:
    static StateHookRegistry& instance();
    StateHookType& add(StateHookType type);
    const StateHookType* find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<StateHookType>> types_;
    std::unordered_map<std::string, StateHookType*> byName_;
};

template <class T>
class StateHookBuilder {
public:
    explicit StateHookBuilder(std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        StateHookType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.construct = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
        type_ = &StateHookRegistry::instance().add(std::move(type));
    }

    template <class C, class F>
    StateHookBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        type_->fields.push_back(StateHookField{
            std::move(name), [member](StateMachineBehaviour& h, const nlohmann::json& j, LoadContext& ctx) {
                FieldCodec<F>::read(j, static_cast<T&>(h).*member, ctx);
            }});
        return *this;
    }

private:
    StateHookType* type_;
};

/// Registers a state hook class under a name; the braces that follow fill `t`.
#define ENGINE_REGISTER_STATE_HOOK(Type, Name)                                              \
    static void ENGINE_CONCAT(engineHook_, __LINE__)(::engine::StateHookBuilder<Type> & t); \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engineHookDone_, __LINE__) = [] {      \
        ::engine::StateHookBuilder<Type> builder(Name);                                     \
        ENGINE_CONCAT(engineHook_, __LINE__)(builder);                                      \
        return true;                                                                        \
    }();                                                                                    \
    static void ENGINE_CONCAT(engineHook_, __LINE__)([[maybe_unused]] ::engine::StateHookBuilder<Type> & t)

}  // namespace engine
