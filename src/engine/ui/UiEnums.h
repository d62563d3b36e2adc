#pragma once
// Data form of the UI's enumerations: designers write the name ("MiddleCenter", "Radial360"); the
// number is read too, so copies of live objects read back. The header declares an enumeration's
// names and codec; ENGINE_UI_NAMED_ENUM_CODEC defines the codec in the enumeration's .cpp, where
// JSON is read.
#include <array>
#include <string_view>

#include "engine/core/FieldKinds.h"

#define ENGINE_UI_NAMED_ENUM(Enum, ...)                                         \
    namespace engine {                                                          \
    inline constexpr std::string_view kNamesOf##Enum##Raw[] = {__VA_ARGS__};    \
    inline constexpr auto kNamesOf##Enum = std::to_array(kNamesOf##Enum##Raw);  \
    template <>                                                                 \
    struct FieldCodec<Enum> {                                                   \
        static void read(const nlohmann::json& j, Enum& out, LoadContext& ctx); \
        static nlohmann::json write(Enum v, SaveContext&);                      \
    };                                                                          \
    }

/// Inside namespace engine, in a .cpp that includes FieldCodec.h.
#define ENGINE_UI_NAMED_ENUM_CODEC(Enum)                                                \
    void FieldCodec<Enum>::read(const nlohmann::json& j, Enum& out, LoadContext& ctx) { \
        detail::readNamedEnum(j, out, kNamesOf##Enum, ctx);                             \
    }                                                                                   \
    nlohmann::json FieldCodec<Enum>::write(Enum v, SaveContext&) {                      \
        const std::string_view n = detail::enumName(v, kNamesOf##Enum);                 \
        if (!n.empty()) return std::string(n);                                          \
        return static_cast<int>(v);                                                     \
    }
