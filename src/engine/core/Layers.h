#pragma once
// The 32 named layers (names from assets/game.json) and masks over them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    /// Every layer but "Ignore Raycast": what casts test when no mask is given.
    static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
    static constexpr uint32_t kAll = ~0u;

    /// -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    static const std::string& layerToName(int layer);
    static uint32_t mask(std::initializer_list<std::string_view> names);
    static void setName(int layer, std::string name);
    static void resetNames();
};

/// A designer field holding a set of layers (written as a number or a list of layer names).
struct LayerMask {
    uint32_t value = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
