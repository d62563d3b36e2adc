#pragma once
// Reflection: each component class registers its type name, designer fields and operations
// callable by name. Scene data, button wiring, event lists, delayed calls and animation events all
// go through this registry.
//
//   ENGINE_REGISTER(Coin, "Coin") {
//       t.base<Pickup>();
//       t.field("value", &Coin::value);
//       t.op("Collect", &Coin::Collect);
//   }
//
// defines `void registerCoinType(engine::TypeRegistry&)`, which the module's registration function
// (e.g. registerGameTilesTypes) calls: registration is explicit, so the modules can be archives
// linked into one program without losing a class nothing else refers to.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Value.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&, SaveContext&)> write;
    /// Assigns the value of another component of the type; empty for kinds copied only as data.
    std::function<void(Component& to, const Component& from)> copy;
    /// Points references into a copied tree at the copy; empty for a field that holds none.
    std::function<void(Component&, const CopyRemap&)> remap;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// The second argument's kind; None for operations of no or one argument.
    ArgKind arg2 = ArgKind::None;
    std::function<void(Component&, const Value&)> invoke;
    std::function<void(Component&, const Value&, const Value&)> invoke2;
    bool takesTwo() const { return arg2 != ArgKind::None; }
    /// Converts `arg` to the operation's kind and calls it; false if it cannot be converted (or the
    /// operation takes two arguments).
    bool call(Component& c, const Value& arg) const;
    /// The same for an operation of two arguments; false for any other.
    bool call(Component& c, const Value& first, const Value& second) const;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::optional<std::type_index> baseType;
    std::function<std::unique_ptr<Component>()> create;
    uint32_t callbacks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const TypeInfo* base() const;
    /// Looks in this class, then its registered bases.
    const FieldInfo* findField(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name) const;
    /// Every field of the class and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
    bool isA(std::string_view typeName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(TypeInfo info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, std::string name) {
        TypeInfo info;
        info.name = std::move(name);
        info.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.callbacks = callbacksOf<T>();
        info_ = &registry.add(std::move(info));
    }

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_->baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class C, class F>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        return fieldAt<F>(
            std::move(name), [member](auto& object) -> auto& { return object.*member; });
    }

    /// A field of a part the component holds (`&Game::floors, &Floors::length`) under the name scene
    /// data gives it on the component: the part is plain code and data, not a component of its own.
    template <class C, class P, class F>
    TypeBuilder& field(std::string name, P C::*part, F P::*member) {
        static_assert(std::is_base_of_v<C, T>);
        return fieldAt<F>(
            std::move(name), [ part, member ](auto& object) -> auto& { return (object.*part).*member; });
    }

    /// A field reached through a setter and getter (for state that must react when set).
    template <class V>
    TypeBuilder& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            V v{};
            FieldCodec<V>::read(j, v, ctx);
            set(static_cast<T&>(c), std::move(v));
        };
        f.write = [get](const Component& c, SaveContext& ctx) {
            return FieldCodec<V>::write(get(static_cast<const T&>(c)), ctx);
        };
        // Through the setter, so that what it keeps in step follows; values only.
        if constexpr (fieldcopy::Traits<V>::copyable && !fieldcopy::Traits<V>::references)
            f.copy = [get, set](Component& to, const Component& from) {
                set(static_cast<T&>(to), get(static_cast<const T&>(from)));
            };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    TypeBuilder& op(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        add(std::move(name), ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }

    template <class C, class A>
    TypeBuilder& op(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using U = std::remove_cvref_t<A>;
        constexpr ArgKind kind = argKindOf<U>();
        add(std::move(name), kind, [fn](Component& c, const Value& v) {
            if constexpr (std::is_same_v<U, std::string_view>)
                (static_cast<T&>(c).*fn)(std::string_view(std::get<std::string>(v)));
            else
                (static_cast<T&>(c).*fn)(std::get<U>(v));
        });
        return *this;
    }

    /// An operation of two arguments (scene data passes them as "args": [first, second]).
    template <class C, class A, class B>
    TypeBuilder& op(std::string name, void (C::*fn)(A, B)) {
        static_assert(std::is_base_of_v<C, T>);
        using U = std::remove_cvref_t<A>;
        using V = std::remove_cvref_t<B>;
        static_assert(!std::is_same_v<U, std::string_view> && !std::is_same_v<V, std::string_view>,
                      "two-argument operations take std::string for text");
        OperationInfo o;
        o.name = std::move(name);
        o.arg = argKindOf<U>();
        o.arg2 = argKindOf<V>();
        o.invoke2 = [fn](Component& c, const Value& a, const Value& b) {
            (static_cast<T&>(c).*fn)(std::get<U>(a), std::get<V>(b));
        };
        info_->operations.push_back(std::move(o));
        return *this;
    }

    /// An operation written as a function of the component and the argument.
    TypeBuilder& op(std::string name, ArgKind kind, std::function<void(T&, const Value&)> fn) {
        add(std::move(name), kind,
            [fn = std::move(fn)](Component& c, const Value& v) { fn(static_cast<T&>(c), v); });
        return *this;
    }

    TypeInfo& info() { return *info_; }

private:
    /// `at` gives the field's storage in a component of the type (const or not).
    template <class F, class Access>
    TypeBuilder& fieldAt(std::string name, Access at) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [at](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, at(static_cast<T&>(c)), ctx);
        };
        f.write = [at](const Component& c, SaveContext& ctx) {
            return FieldCodec<F>::write(at(static_cast<const T&>(c)), ctx);
        };
        using Copy = fieldcopy::Traits<F>;
        if constexpr (Copy::copyable)
            f.copy = [at](Component& to, const Component& from) {
                at(static_cast<T&>(to)) = at(static_cast<const T&>(from));
            };
        if constexpr (Copy::references)
            f.remap = [at](Component& c, const CopyRemap& map) { Copy::remap(at(static_cast<T&>(c)), map); };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    void add(std::string name, ArgKind kind, std::function<void(Component&, const Value&)> fn) {
        OperationInfo o;
        o.name = std::move(name);
        o.arg = kind;
        o.invoke = std::move(fn);
        info_->operations.push_back(std::move(o));
    }
    TypeInfo* info_;
};

/// Defines `register<Class>Type(TypeRegistry&)`, registering a component class under a type name;
/// the braces that follow fill `t`. The module's registration function calls it.
#define ENGINE_REGISTER(Class, Name)                                    \
    static void engineDescribe##Class(::engine::TypeBuilder<Class>& t); \
    void register##Class##Type(::engine::TypeRegistry& registry) {      \
        ::engine::TypeBuilder<Class> builder(registry, Name);           \
        engineDescribe##Class(builder);                                 \
    }                                                                   \
    static void engineDescribe##Class([[maybe_unused]] ::engine::TypeBuilder<Class>& t)

/// The same for a class of a test, benchmark or fuzz program itself, registered before main: the
/// program's own objects are always linked, and no module lists them.
#define ENGINE_REGISTER_AT_START(Class, Name)                              \
    void register##Class##Type(::engine::TypeRegistry& registry);          \
    [[maybe_unused]] static const bool engineRegisteredAtStart##Class =    \
        (register##Class##Type(::engine::TypeRegistry::instance()), true); \
    ENGINE_REGISTER(Class, Name)

}  // namespace engine
