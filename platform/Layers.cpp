// The layer table.
#include "platform/Layers.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// Links layer indices and names in one fixed table that both lookups scan; gaps such as 3 have no
// name.
constexpr std::array<std::pair<int, std::string_view>, 9> kLayers{{
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},
    {5, "UI"}, {8, "Ground"}, {9, "Wall"}, {10, "DeathArea"}, {11, "Preview"},
}};
}

int Layers::NameToLayer(std::string_view name) {
    for (const auto& [i, n] : kLayers)
        if (n == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    for (const auto& [i, n] : kLayers)
        if (i == layer) return std::string(n);
    return {};
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int m = 0;
    // Ground and Wall give 1<<8 | 1<<9 = 768. The l >= 0 test keeps the -1 of an unknown name from
    // becoming a shift count.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= 1 << l;
    return m;
}

}  // namespace engine
