#pragma once
// Keyboard keys by code and by name ("Space", "Escape", "LeftArrow", "A", "Alpha1"...).
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/FieldKinds.h"

namespace engine {

// clang-format off
#define ENGINE_KEYS(KEY)                                                                                   \
    KEY(None) KEY(Backspace) KEY(Tab) KEY(Return) KEY(Escape) KEY(Space) KEY(Delete) KEY(Insert)          \
    KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(UpArrow) KEY(DownArrow) KEY(RightArrow)              \
    KEY(LeftArrow) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L)    \
    KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)     \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7)       \
    KEY(Alpha8) KEY(Alpha9) KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4)              \
    KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9) KEY(KeypadEnter) KEY(F1) KEY(F2)     \
    KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(LeftShift)     \
    KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(Minus) KEY(Equals) \
    KEY(Comma) KEY(Period) KEY(Slash) KEY(Semicolon) KEY(Quote) KEY(LeftBracket) KEY(RightBracket)       \
    KEY(Backslash) KEY(BackQuote)
// clang-format on

enum class KeyCode : uint16_t {
#define ENGINE_KEY_ENUM(k) k,
    ENGINE_KEYS(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
        Count
};

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

/// "" for KeyCode::Count or an out-of-range value.
std::string_view keyName(KeyCode key);
/// Case does not matter ("space" finds Space); the digits alone name the number row ("1" is Alpha1).
std::optional<KeyCode> keyFromName(std::string_view name);

/// Keys in data are written by name ("fly": "Q").
template <>
struct FieldCodec<KeyCode> {
    static void read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx);
    static nlohmann::json write(KeyCode v, SaveContext&);
};

}  // namespace engine
