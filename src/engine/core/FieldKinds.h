#pragma once
// What a header needs to declare the kinds of designer field it holds: the FieldCodec template,
// enumeration names and record tags, with JSON only declared. The codecs themselves are in
// FieldCodec.h, for the .cpp files that read and write fields.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

namespace engine {

class LoadContext;
class SaveContext;

template <class T, class Enable = void>
struct FieldCodec;
template <class R>
struct RecordFields;

namespace detail {
/// One value of an enumeration whose numbers are not 0, 1, 2, ...
struct EnumEntry {
    std::string_view name;
    int value;
};

}  // namespace detail

/// Declares the names of an enumeration's values, in the order of their numbers (0, 1, ...), next
/// to the enumeration (found by argument-dependent lookup). Every enumeration that a designer field
/// holds needs one: data may give a value by name or by number, and anything else is a load error.
#define ENGINE_ENUM_NAMES(E, ...) \
    [[maybe_unused]] constexpr auto enumNamesOf(E) { return std::to_array<std::string_view>({__VA_ARGS__}); }

/// The same for an enumeration whose numbers have gaps: {"name", number} pairs.
#define ENGINE_ENUM_VALUES(E, ...)                                        \
    [[maybe_unused]] constexpr auto enumNamesOf(E) {                      \
        return std::to_array<::engine::detail::EnumEntry>({__VA_ARGS__}); \
    }

/// Inside a record: `ENGINE_RECORD_TAG(Wave);` marks it, and in a .cpp
///   ENGINE_RECORD(Wave) { r.field("count", &Wave::count); }
/// A member of the record, so that whatever reads one links its fields.
#define ENGINE_RECORD_TAG(Type)      \
    using IsRecord = std::true_type; \
    static void describeFields(::engine::RecordFields<Type>& r)
#define ENGINE_RECORD(Type) void Type::describeFields([[maybe_unused]] ::engine::RecordFields<Type>& r)

}  // namespace engine
