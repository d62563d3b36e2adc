#pragma once
// Data form of the UI's enumerations: designers write the name ("MiddleCenter", "Radial360"); the
// number is read too, so copies of live objects read back.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/FieldCodec.h"

namespace engine::ui_detail {

template <class E, size_t N>
void readNamed(const nlohmann::json& j, E& out, const std::array<std::string_view, N>& names, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < 0 || v >= static_cast<long long>(N)) ctx.fail("value " + std::to_string(v) + " is out of range");
        out = static_cast<E>(v);
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (names[i] == s) {
                out = static_cast<E>(i);
                return;
            }
    }
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    ctx.fail("expected one of " + list);
}

template <class E, size_t N>
nlohmann::json writeNamed(E v, const std::array<std::string_view, N>& names) {
    const auto i = static_cast<size_t>(v);
    if (i < N) return std::string(names[i]);
    return static_cast<int>(i);
}

}  // namespace engine::ui_detail

#define ENGINE_UI_NAMED_ENUM(Enum, ...)                                                            \
    namespace engine {                                                                            \
    inline constexpr std::string_view kNamesOf##Enum##Raw[] = {__VA_ARGS__};                      \
    inline constexpr auto kNamesOf##Enum = std::to_array(kNamesOf##Enum##Raw);                    \
    template <>                                                                                   \
    struct FieldCodec<Enum> {                                                                     \
        static void read(const nlohmann::json& j, Enum& out, LoadContext& ctx) {                  \
            ui_detail::readNamed(j, out, kNamesOf##Enum, ctx);                                    \
        }                                                                                         \
        static nlohmann::json write(Enum v, SaveContext&) { return ui_detail::writeNamed(v, kNamesOf##Enum); } \
    };                                                                                            \
    }
