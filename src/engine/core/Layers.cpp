#include "engine/core/Layers.h"

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> n = [] {
        std::array<std::string, Layers::kCount> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
}  // namespace

int Layers::nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names()[i] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names()[layer] : none;
}

uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
    uint32_t m = 0;
    for (auto n : list)
        if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names()[layer] = std::move(name);
}

void Layers::resetNames() {
    for (auto& n : names()) n.clear();
    names()[0] = "Default";
    names()[1] = "TransparentFX";
    names()[2] = "Ignore Raycast";
    names()[4] = "Water";
    names()[5] = "UI";
}

}  // namespace engine
