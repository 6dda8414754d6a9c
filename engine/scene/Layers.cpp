/*
 * Maps layer names to numbers and back through one table of 32 strings shared by the whole
 * program. An empty string marks a layer without a name.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace ink {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    // Built on the first call, so no caller can reach the table before the built-in names are in
    // it.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed entry, such as 3. Among duplicates
    // the lowest layer wins.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // "Default" and "UI" give 1 | 32 = 33; layer 31 sets the sign bit.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetToBuiltIn() {
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (i != 0 && i != 1 && i != 2 && i != 4 && i != 5) n[static_cast<size_t>(i)].clear();
}

}  // namespace ink
