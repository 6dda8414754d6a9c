#pragma once
// Triangle meshes and where they come from: the built-in primitives and glTF
// model files. Meshes are shared and immutable once handed out, so the GPU copy
// made on first draw stays valid for the run.
//
// Primitive names and shapes (object space, centred on the origin unless said):
//   "box"       1 x 1 x 1 cube
//   "sphere"    diameter 1
//   "capsule"   height 2 along y, radius 0.5
//   "cylinder"  height 2 along y, diameter 1
//   "plane"     10 x 10 in the x-z plane, facing +y
//   "quad"      1 x 1 in the x-y plane, facing -z (seen by a camera looking along +z)
//   "blob"      a unit disc in the x-z plane facing +y (soft shadows)
// Any other name is a resource path of a glTF model: "Models/Gate" reads
// assets/Models/Gate.gltf or assets/Models/Gate.glb.
//
// Winding: a triangle's corners run counter-clockwise seen from the side its
// normal points to, in the engine's (right-handed) world coordinates.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace ink {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    Color color = Color::White();  // multiplied into the material colour
};

class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Bounds bounds;                  // object space
    // A coarser stand-in drawn when the mesh covers less than `lodPixels` of
    // screen radius (the rounded primitives have one; models have none).
    std::shared_ptr<const Mesh> lod;
    float lodPixels = 0;

    void RecalculateBounds();
    size_t triangleCount() const { return indices.size() / 3; }
};

class Meshes {
public:
    // A primitive by name or a glTF model by resource path, cached for the run.
    // nullptr (with one logged error naming the file and the problem) when a model
    // cannot be read; later requests for it return nullptr without logging again.
    static std::shared_ptr<const Mesh> Get(std::string_view nameOrPath);
    static bool IsPrimitive(std::string_view name);
    // A rounded primitive ("sphere", "capsule", "cylinder") with its own number of
    // segments around and rings along (cylinders have none; 3..64 each), cached,
    // with the coarser of the built-in stand-ins below it. nullptr for any other
    // name or a count out of range.
    static std::shared_ptr<const Mesh> Rounded(std::string_view name, int segments, int rings);
    static void ClearCache();
    // The square blob shadows are drawn with, cached: a unit square in the ground
    // plane (x and z from -0.5 to 0.5, facing up, uv 0..1). The device draws it
    // with a round soft texture (opaque in the middle, nothing at the rim), so a
    // shadow costs two triangles: a crowd's shadows are thousands of them.
    static std::shared_ptr<const Mesh> Shadow();

    // The primitive builders, for callers that want their own copy.
    static Mesh Box();
    static Mesh Sphere(int segments = 12, int rings = 6);
    static Mesh Capsule(int segments = 12, int rings = 4);
    static Mesh Cylinder(int segments = 12);
    static Mesh Plane();
    static Mesh Quad();
    static Mesh Blob(int segments = 20);
};

// Reads a glTF 2.0 model (.gltf with embedded or neighbouring buffers, or .glb)
// into one mesh: every triangle primitive of the default scene's nodes, placed by
// the node transforms, with the primitive's base colour factor baked into the
// vertex colours. glTF is right-handed like the engine's coordinates, but the
// engine displays worlds the way left-handed engines do (x to the right when
// looking along +z), so x is mirrored on import to keep a model's left on its
// left. False, with the problem in `error`, for a file that cannot be used.
bool LoadGltfMesh(const std::string& file, Mesh& out, std::string& error);
// The same for a model already in memory; buffers it names by file are read from
// `folder` (and only from inside it).
bool LoadGltfMeshFromMemory(const unsigned char* data, size_t size, const std::filesystem::path& folder, Mesh& out,
                            std::string& error);

}  // namespace ink
