#pragma once
// The player's "reduce motion" choice, shared by both games and kept in the preference store: when
// on, the camera does not shake and nothing flashes (the screen, a hit model).
namespace game {

class ReduceMotion {
public:
    ReduceMotion() = delete;
    static constexpr const char* kKey = "ReduceMotion";
    static bool enabled();
    static void set(bool on);
};

}  // namespace game
