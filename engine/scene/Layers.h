#pragma once
// Named layers (0..31). The built-in ones are always there; content adds the rest.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ink {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty when the layer has no name.
    static const std::string& LayerToName(int layer);
    // Mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void Define(int layer, std::string name);
    // Forgets every name but the built-in ones.
    static void ResetToBuiltIn();
};

}  // namespace ink
