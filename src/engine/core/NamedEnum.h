/*
 * Converts between JSON and enumeration values using a table of names. The type of the table picks
 * the overload: plain names are numbered by position, while EnumEntry tables carry their own
 * numbers. Input that matches nothing ends in ctx.fail, which throws, so `out` is written only on
 * success.
 */
#pragma once
// Designer fields holding one of a few named values ("mesh": "Sphere"). The number of the value is
// accepted as well, so data written by a copy of a live object reads back.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/FieldKinds.h"
#include "engine/core/LoadContext.h"

namespace engine::detail {

template <class E, size_t N>
void readNamedEnum(const nlohmann::json& j, E& out, const std::array<std::string_view, N>& names,
                   LoadContext& ctx) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // With three names, 0 to 2 pass and 3 fails.
        if (v < 0 || v >= static_cast<int64_t>(N))
            ctx.fail("value " + std::to_string(v) + " is out of range");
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
    // Reached by an unknown name or by another JSON type, 1.0 included, as only integers count as
    // numbers here.
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    ctx.fail("expected one of " + list);
}

template <class E, size_t N>
void readNamedEnum(const nlohmann::json& j, E& out, const std::array<EnumEntry, N>& entries,
                   LoadContext& ctx) {
    if (j.is_number_integer() || j.is_string()) {
        const bool byNumber = j.is_number_integer();
        const int64_t v = byNumber ? j.get<int64_t>() : 0;
        const std::string s = byNumber ? std::string() : j.get<std::string>();
        // With numbers 1 and 4, a 2 is refused although it lies between them.
        for (const EnumEntry& e : entries)
            if (byNumber ? e.value == v : e.name == s) {
                out = static_cast<E>(e.value);
                return;
            }
        if (byNumber) ctx.fail("value " + std::to_string(v) + " is not one of the enumeration's numbers");
    }
    std::string list;
    for (const EnumEntry& e : entries) list += (list.empty() ? "" : ", ") + std::string(e.name);
    ctx.fail("expected one of " + list);
}

template <class E, size_t N>
std::string_view enumName(E v, const std::array<std::string_view, N>& names) {
    // A negative value turns into a huge index here, so it yields the empty view too.
    const auto i = static_cast<size_t>(v);
    return i < N ? names[i] : std::string_view();
}

}  // namespace engine::detail
