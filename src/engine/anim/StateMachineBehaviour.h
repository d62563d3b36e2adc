#pragma once
// State hooks: small classes a controller attaches to its states (or to a layer's state machine)
// by class name. Every animator gets its own instance of each attached hook, with the field
// values written in the controller. Registered like components, in a .cpp:
//
//   ENGINE_REGISTER_STATE_HOOK(JumpHook, "JumpHook") {
//       t.field("height", &JumpHook::height);
//   }
//
// defines `void registerJumpHookHook(engine::StateHookRegistry&)` for the module's registration
// function to call.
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
    StateHookBuilder(StateHookRegistry& registry, std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        StateHookType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.construct = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
        type_ = &registry.add(std::move(type));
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

/// Defines `register<Type>Hook(StateHookRegistry&)`, registering a state hook class under a name;
/// the braces that follow fill `t`.
#define ENGINE_REGISTER_STATE_HOOK(Type, Name)                                 \
    static void engineDescribeHook##Type(::engine::StateHookBuilder<Type>& t); \
    void register##Type##Hook(::engine::StateHookRegistry& registry) {         \
        ::engine::StateHookBuilder<Type> builder(registry, Name);              \
        engineDescribeHook##Type(builder);                                     \
    }                                                                          \
    static void engineDescribeHook##Type([[maybe_unused]] ::engine::StateHookBuilder<Type>& t)

/// The same for a hook class of a test program itself, registered before main.
#define ENGINE_REGISTER_STATE_HOOK_AT_START(Type, Name)                        \
    void register##Type##Hook(::engine::StateHookRegistry& registry);          \
    [[maybe_unused]] static const bool engineHookRegisteredAtStart##Type =     \
        (register##Type##Hook(::engine::StateHookRegistry::instance()), true); \
    ENGINE_REGISTER_STATE_HOOK(Type, Name)

}  // namespace engine
