// Named collision and render layers, and layer masks.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    static constexpr int Ground = 8;
    static constexpr int Wall = 9;
    static constexpr int DeathArea = 10;
    /// Models shown inside interface panels, seen only by their own camera.
    static constexpr int Preview = 11;

    /// Layer index of a name, -1 when unknown.
    static int NameToLayer(std::string_view name);
    /// Name of a layer index, empty when none is defined.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    static constexpr int Everything = ~0;
};

}  // namespace engine
