/*
 * Converts keys between enum values, names and JSON. The name table and the enum expand from the
 * same ENGINE_KEYS list, so a key's number is also its index in the table. JSON may hold a name or
 * a number, but writing always uses the name.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

#include "engine/core/FieldCodec.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
#define ENGINE_KEY_NAME(k) #k,
    ENGINE_KEYS(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

// Characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view keyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    // "7" becomes Alpha0 + 7, which needs Alpha0 to Alpha9 to stay consecutive in ENGINE_KEYS.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    for (size_t i = 0; i < kNames.size(); ++i)
        if (sameIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

void FieldCodec<KeyCode>::read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // kKeyCount itself is refused, being the Count marker and not a key.
        if (v < 0 || v >= kKeyCount) ctx.fail("key number " + std::to_string(v) + " is out of range");
        out = static_cast<KeyCode>(v);
        return;
    }
    if (!j.is_string()) ctx.fail("expected a key name");
    const auto k = keyFromName(j.get<std::string>());
    if (!k) ctx.fail("unknown key '" + j.get<std::string>() + "'");
    out = *k;
}

nlohmann::json FieldCodec<KeyCode>::write(KeyCode v, SaveContext&) { return std::string(keyName(v)); }

}  // namespace engine
