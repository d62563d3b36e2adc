/*
 * Keeps the layer names and the collision matrix in two function-local tables that the static
 * methods share. Each matrix row is a 32-bit mask, and a change is made to both rows of a pair, so
 * that a single lookup answers for either order. Reading the matrix from JSON resolves layers
 * through the name table, so custom names must be set first.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> n = [] {
        std::array<std::string, Layers::kCount> a;
        for (int i = 0; i < Layers::kCount; ++i) a[i] = Layers::builtInName(i);
        return a;
    }();
    return n;
}

// Row a holds the layers that a touches; kept symmetric.
std::array<uint32_t, Layers::kCount>& matrix() {
    static std::array<uint32_t, Layers::kCount> m = [] {
        std::array<uint32_t, Layers::kCount> a;
        a.fill(Layers::kAll);
        return a;
    }();
    return m;
}

bool valid(int layer) { return layer >= 0 && layer < Layers::kCount; }
}  // namespace

int Layers::nameToLayer(std::string_view name) {
    // Free layers are named "", so without this an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names()[i] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    // Gives the returned reference something to refer to when the number is out of range.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names()[layer] : none;
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names()[layer] = std::move(name);
}

const char* Layers::builtInName(int layer) {
    switch (layer) {
        case 0:
            return "Default";
        case 1:
            return "TransparentFX";
        case kIgnoreRaycast:
            return "Ignore Raycast";
        case 4:
            return "Water";
        case 5:
            return "UI";
        default:
            return "";
    }
}

void Layers::resetNames() {
    for (int i = 0; i < kCount; ++i) names()[i] = builtInName(i);
}

bool Layers::collides(int a, int b) { return valid(a) && valid(b) && ((matrix()[a] >> b) & 1u) != 0; }

void Layers::setCollides(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    if (collide) {
        matrix()[a] |= 1u << b;
        matrix()[b] |= 1u << a;
    } else {
        matrix()[a] &= ~(1u << b);
        matrix()[b] &= ~(1u << a);
    }
}

uint32_t Layers::collisionMask(int layer) { return valid(layer) ? matrix()[layer] : 0u; }

void Layers::resetCollisions() { matrix().fill(kAll); }

void Layers::readCollisionMatrix(const nlohmann::json& j, const std::string& file) {
    auto fail = [&file](const std::string& where, const std::string& problem) {
        throw DataError(file + ": collisionMatrix" + where + ": " + problem);
    };
    if (!j.is_object()) fail("", "expected an object of layer names to lists of layer names");
    // Filled aside, so that an entry which throws leaves the current matrix as it was.
    std::array<uint32_t, kCount> allows;
    allows.fill(kAll);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const int layer = nameToLayer(it.key());
        if (layer < 0) fail("." + it.key(), "no layer of that name");
        if (!it.value().is_array()) fail("." + it.key(), "expected a list of layer names");
        uint32_t mask = 0;
        for (size_t i = 0; i < it.value().size(); ++i) {
            const auto& v = it.value()[i];
            const int other = v.is_string() ? nameToLayer(v.get<std::string>()) : -1;
            if (other < 0)
                fail("." + it.key() + "[" + std::to_string(i) + "]",
                     v.is_string() ? "no layer named '" + v.get<std::string>() + "'"
                                   : "expected a layer name");
            mask |= 1u << other;
        }
        // An empty list leaves mask 0, so that layer touches nothing.
        allows[layer] = mask;
    }
    resetCollisions();
    // Suppose layer 8 lists only 9, and 9 is unlisted: allows[8] is 0x200 and allows[9] is all
    // ones. The pair 8 and 9 stays, while 8 loses every other layer, itself included, and each of
    // those rows loses bit 8. Testing both directions for each cell keeps the matrix symmetric.
    for (int a = 0; a < kCount; ++a)
        for (int b = 0; b < kCount; ++b)
            if (!((allows[a] >> b) & 1u) || !((allows[b] >> a) & 1u)) matrix()[a] &= ~(1u << b);
}

}  // namespace engine
