#pragma once
// The single argument an operation called by name may take.
#include <string>
#include <variant>

#include "engine/math/Vector.h"

namespace engine {

class GameObject;

enum class ArgKind { None, Int, Float, Bool, Text, Vector, Object };

using Value = std::variant<std::monostate, int, float, bool, std::string, Vector3, GameObject*>;

const char* argKindName(ArgKind kind);
ArgKind kindOf(const Value& v);
/// Converts between the numeric kinds and text where a designer would expect it ("3" → 3);
/// returns false if the value cannot become `kind`.
bool convertValue(const Value& in, ArgKind kind, Value& out);

template <class T>
constexpr ArgKind argKindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<U, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<U, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<U, Vector3>)
        return ArgKind::Vector;
    else if constexpr (std::is_same_v<U, GameObject*>)
        return ArgKind::Object;
    else
        static_assert(sizeof(U) == 0,
                      "operations take no argument or one int, float, bool, text, vector or object");
}

}  // namespace engine
