#pragma once
// Triangle soup of the scene's static geometry (outward faces), what the mesh
// is built from. Free of Recast and Detour, so NavigationSystem.h can hold it.
#include <vector>

namespace ink {

struct NavGeometry {
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;     // three vertex indices each
    friend bool operator==(const NavGeometry&, const NavGeometry&) = default;
};

}  // namespace ink
