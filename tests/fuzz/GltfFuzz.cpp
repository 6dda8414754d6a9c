// The glTF model reader on any bytes, text (.gltf) or binary (.glb): a model is
// read or refused with a reason, and every index it yields names a vertex.
#include <cstdlib>

#include "engine/render/Mesh.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    ink::Mesh mesh;
    std::string error;
    // Buffers named by file are looked for in an empty folder.
    if (ink::LoadGltfMeshFromMemory(data, size, inkfuzz::Scratch(), mesh, error)) {
        for (uint32_t i : mesh.indices)
            if (i >= mesh.vertices.size()) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
