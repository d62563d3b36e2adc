/*
 * Gives an enumeration its JSON form by pairing it with a list of names. The macro generates a
 * FieldCodec specialisation that reads through readNamedEnum and writes through writeNamed.
 */
#pragma once
// Data form of the UI's enumerations: designers write the name ("MiddleCenter", "Radial360"); the
// number is read too, so copies of live objects read back.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/FieldCodec.h"
#include "engine/core/NamedEnum.h"

namespace engine::ui_detail {

// A value for which enumName returns an empty name is written as its integer, so it is not lost on
// saving.
template <class E, size_t N>
nlohmann::json writeNamed(E v, const std::array<std::string_view, N>& names) {
    const std::string_view n = detail::enumName(v, names);
    if (!n.empty()) return std::string(n);
    return static_cast<int>(v);
}

}  // namespace engine::ui_detail

// Use it at global scope, after the enum, because it opens namespace engine itself. The
// specialisation must be visible before anything uses the enum's codec, which is why it sits in
// the enum's header. The raw array lets the compiler count the names.
#define ENGINE_UI_NAMED_ENUM(Enum, ...)                                          \
    namespace engine {                                                           \
    inline constexpr std::string_view kNamesOf##Enum##Raw[] = {__VA_ARGS__};     \
    inline constexpr auto kNamesOf##Enum = std::to_array(kNamesOf##Enum##Raw);   \
    template <>                                                                  \
    struct FieldCodec<Enum> {                                                    \
        static void read(const nlohmann::json& j, Enum& out, LoadContext& ctx) { \
            detail::readNamedEnum(j, out, kNamesOf##Enum, ctx);                  \
        }                                                                        \
        static nlohmann::json write(Enum v, SaveContext&) {                      \
            return ui_detail::writeNamed(v, kNamesOf##Enum);                     \
        }                                                                        \
    };                                                                           \
    }
