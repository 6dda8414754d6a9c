#pragma once
// A character made of rigid parts: each part is a mesh fixed to one bone of the
// character's hierarchy, so the figure follows its animated or ragdoll bones.
// Every part draws with the renderer's shared material unless the part names
// its own, so assigning `sharedMaterial` on this one renderer recolours the
// whole figure (a soldier's body, a killed enemy).
//
// The parts are merged into one mesh skinned on the GPU (see SkinnedMesh),
// shared by every renderer with the same parts: a figure is one instance, and
// all figures of a character one draw per level of detail. A figure whose
// materials need a texture or blending draws part by part instead.
//
// Bones are found by name at any depth below the search root: the renderer's
// parent (the character's root object) or, when the renderer has no parent, its
// own object; "rootBone" names a path below that to search instead. A part with
// an empty bone hangs on the renderer's own object. A bone that cannot be found
// is reported once and its part is skipped.
//
// Template fields ("SkinnedMeshRenderer"), besides the Renderer ones:
//   "rootBone": "Bip001"          optional
//   "castShadows": bool           default true (one blob under the whole figure)
//   "parts": [ { "bone": "Bip001 Head", "mesh": "sphere",
//                "position": [0, 0.1, 0], "rotation": [0, 0, 0] (Euler degrees),
//                "scale": [0.3, 0.3, 0.3],
//                "material": "Materials/Skin" (optional: this part keeps its own),
//                "segments": [8, 4] (optional, rounded meshes: around and along;
//                                    fewer for small parts) }, ... ]
//   "farParts": [ ... ]           optional, parts as above: a low-poly stand-in
//                                 for the whole figure (a few simple shapes on
//                                 the same bones), drawn instead of "parts" when
//                                 the figure is smaller on screen than
//   "farBelow": 40                pixels, the largest side of its bounds
//
// Far parts share the figure's bone palette and materials; bones named only by
// them are found like the others.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/scene/Object.h"

namespace ink {

class GameObject;
class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() { castShadows = true; }
    std::string_view typeName() const override { return "SkinnedMeshRenderer"; }
    void Deserialize(const nlohmann::json& fields) override;

    struct Part {
        std::string bone;
        std::shared_ptr<const Mesh> mesh;
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        std::shared_ptr<Material> material;  // nullptr: the renderer's sharedMaterial
    };
    std::string rootBone;

    const std::vector<Part>& parts() const { return parts_; }
    void AddPart(Part part);
    void ClearParts();
    // The far stand-in's parts (empty: the figure has none).
    const std::vector<Part>& farParts() const { return farParts_; }
    void AddFarPart(Part part);
    float farBelow = 40;

    // The transform a part hangs on, or nullptr when its bone cannot be found.
    const Transform* BoneOf(size_t part) const;

    Bounds bounds() const override;
    void Gather(GatherContext& ctx) const override;

    // The merged mesh's finest level (nullptr without parts).
    std::shared_ptr<const SkinnedMesh> mergedMesh() const;

    struct Merged;

private:
    const Transform* SearchRoot() const;
    // The bone of part `i` of parts_ followed by farParts_.
    const Transform* BoneOfAny(size_t i) const;
    Mat4 PartMatrix(size_t i, const Transform& bone) const;
    const Merged* Merge() const;
    void GatherParts(GatherContext& ctx) const;

    std::vector<Part> parts_;
    std::vector<Part> farParts_;
    std::vector<Mat4> partLocal_;  // position * rotation * scale of each part
    std::vector<Mat4> farLocal_;   // and of each far part
    // Found bones and reported misses of parts_ followed by farParts_.
    mutable std::vector<Ref<const GameObject>> bones_;
    mutable std::vector<bool> reported_;
    mutable std::shared_ptr<const Merged> merged_;
    mutable std::vector<Mat4> palette_;
};

}  // namespace ink
