/*
 * Tells which kind of argument a Value holds and converts one kind to another for calls by name.
 * convertValue() copies a matching kind as it is, then allows a short list of conversions by
 * target kind and refuses the rest.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Text:
            return "text";
        case ArgKind::Vector:
            return "vector";
        case ArgKind::Object:
            return "object";
    }
    return "?";
}

ArgKind kindOf(const Value& v) {
    // The numbers are positions in the Value variant, so reordering its alternatives means
    // changing these cases too. Position 0, the empty value, falls to the default.
    switch (v.index()) {
        case 1:
            return ArgKind::Int;
        case 2:
            return ArgKind::Float;
        case 3:
            return ArgKind::Bool;
        case 4:
            return ArgKind::Text;
        case 5:
            return ArgKind::Vector;
        case 6:
            return ArgKind::Object;
        default:
            return ArgKind::None;
    }
}

// Writes out only on success; on false the caller's value is unchanged.
bool convertValue(const Value& in, ArgKind kind, Value& out) {
    const ArgKind from = kindOf(in);
    if (from == kind) {
        out = in;
        return true;
    }
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return true;  // an unused argument is dropped
        case ArgKind::Int:
            if (from == ArgKind::Float) {
                // Saturating: a float beyond the int range has no int value to truncate to.
                const float f = std::get<float>(in);
                // Only NaN differs from itself. 2147483648 is 2^31, one above the largest int,
                // which a float cannot hold exactly. So 3.9 gives 3, -3.9 gives -3 and 3e9 gives
                // 2147483647.
                out = f != f                ? 0
                      : f >= 2147483648.0f  ? std::numeric_limits<int>::max()
                      : f <= -2147483648.0f ? std::numeric_limits<int>::min()
                                            : static_cast<int>(f);
                return true;
            }
            if (from == ArgKind::Bool) {
                out = std::get<bool>(in) ? 1 : 0;
                return true;
            }
            return false;
        case ArgKind::Float:
            if (from == ArgKind::Int) {
                // Large values may round: 16777217 becomes 16777216.
                out = static_cast<float>(std::get<int>(in));
                return true;
            }
            return false;
        case ArgKind::Bool:
            if (from == ArgKind::Int) {
                out = std::get<int>(in) != 0;
                return true;
            }
            return false;
        case ArgKind::Text:
            if (from == ArgKind::Int) {
                out = std::to_string(std::get<int>(in));
                return true;
            }
            return false;
        case ArgKind::Object:
            if (from == ArgKind::None) {
                // The cast selects the GameObject* alternative, so kindOf() reports Object for a
                // null target.
                out = static_cast<GameObject*>(nullptr);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace engine
