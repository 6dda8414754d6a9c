#pragma once
// Draws one mesh (a primitive or a glTF model, see Mesh.h) at its object's
// transform with the renderer's shared material.
//
// Template fields ("MeshRenderer"), besides the Renderer ones:
//   "mesh": "box" | "sphere" | "capsule" | "cylinder" | "plane" | "quad" | "Models/X"
//   "castShadows": bool   default false (level geometry casts none)
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace ink {

class MeshRenderer : public Renderer {
public:
    std::string_view typeName() const override { return "MeshRenderer"; }
    void Deserialize(const nlohmann::json& fields) override;

    std::shared_ptr<const Mesh> mesh;
    // Loads a mesh by primitive name or model path; false (logged) when it cannot.
    bool SetMesh(std::string_view nameOrPath);

    Bounds bounds() const override;
    void Gather(GatherContext& ctx) const override;
};

}  // namespace ink
