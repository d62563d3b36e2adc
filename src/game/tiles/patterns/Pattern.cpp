#include "game/tiles/patterns/Pattern.h"

#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 8> kTypeNames{"Start", "Connector", "Easy", "Medium",
                                                     "Hard",  "Enemy",     "End",  "Introductory"};
constexpr std::array<std::string_view, 6> kEnemyTypeNames{"Easy",        "Easy_Boss", "Medium",
                                                          "Medium_Boss", "Hard",      "Hard_Boss"};
}  // namespace

// Kinds are written by name in pattern files; a number is kept as it is, even one outside the
// list, so that the catalogue can leave such a pattern unfiled instead of refusing the file.
template <>
struct FieldCodec<Brix::Pattern::Type> {
    static void read(const nlohmann::json& j, Brix::Pattern::Type& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            int v = 0;
            FieldCodec<int>::read(j, v, ctx);
            out = static_cast<Brix::Pattern::Type>(v);
            return;
        }
        detail::readNamedEnum(j, out, kTypeNames, ctx);
    }
    static nlohmann::json write(Brix::Pattern::Type v, SaveContext&) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<Brix::Pattern::EnemyType> {
    static void read(const nlohmann::json& j, Brix::Pattern::EnemyType& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            int v = 0;
            FieldCodec<int>::read(j, v, ctx);
            out = static_cast<Brix::Pattern::EnemyType>(v);
            return;
        }
        detail::readNamedEnum(j, out, kEnemyTypeNames, ctx);
    }
    static nlohmann::json write(Brix::Pattern::EnemyType v, SaveContext&) { return static_cast<int>(v); }
};

}  // namespace engine

namespace Brix {

ENGINE_REGISTER(Pattern, "Pattern") {
    t.field("enemyCount", &Pattern::enemyCount);
    t.field("type", &Pattern::type);
    t.field("enemyType", &Pattern::enemyType);
    t.field("gridZ", &Pattern::gridZ);
    t.field("zOffset", &Pattern::zOffset);
    t.field("topEntrances", &Pattern::topEntrances);
    t.field("bottomEntrances", &Pattern::bottomEntrances);
}

}  // namespace Brix
