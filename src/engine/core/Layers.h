#pragma once
// The 32 named layers (names from assets/game.json), masks over them, and the collision matrix:
// which layers touch which. Contacts and trigger volumes honour the matrix; casts made on behalf
// of an object take their mask from it (collisionMask), so a pickup, a bullet or a particle meets
// only what it should.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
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
    static void setName(int layer, std::string name);
    static void resetNames();
    /// The name a layer has before game.json names any ("" for the free ones).
    static const char* builtInName(int layer);

    /// Whether objects on layers a and b touch (symmetric; every pair does unless told otherwise).
    static bool collides(int a, int b);
    static void setCollides(int a, int b, bool collide);
    /// Every layer that objects on `layer` touch.
    static uint32_t collisionMask(int layer);
    /// Every pair touches again.
    static void resetCollisions();
    /// Reads game.json's "collisionMatrix": {"Pickup": ["Player"], ...}. A listed layer touches
    /// only the layers of its list; two layers touch when each one's list allows the other (an
    /// unlisted layer allows all). Throws DataError naming `file` and the entry for an unknown
    /// layer or a value that is not a list of layer names.
    static void readCollisionMatrix(const nlohmann::json& matrix, const std::string& file);
};

/// A designer field holding a set of layers (written as a number or a list of layer names).
struct LayerMask {
    uint32_t value = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
