#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Direct children first, then each child's subtree in child order.
const Transform* FindBelow(const Transform& root, std::string_view name, int depth = 0) {
    if (depth > 256) return nullptr;
    for (const Transform* c : root.children())
        if (c->gameObject().name() == name) return c;
    for (const Transform* c : root.children())
        if (const Transform* t = FindBelow(*c, name, depth + 1)) return t;
    return nullptr;
}

Mat4 Compose(const Vec3& p, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}

}  // namespace

void SkinnedMeshRenderer::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    fields::Read(j, "rootBone", rootBone);
    auto it = j.find("parts");
    if (it == j.end()) return;
    if (!it->is_array()) throw FieldError("field \"parts\": expected a list of parts, got " + it->dump());
    ClearParts();
    for (const auto& pj : *it) {
        if (!pj.is_object()) throw FieldError("field \"parts\": each part must be an object, got " + pj.dump());
        Part p;
        fields::Read(pj, "bone", p.bone);
        std::string mesh = "box";
        fields::Read(pj, "mesh", mesh);
        p.mesh = Meshes::Get(mesh);
        if (!p.mesh) throw FieldError("field \"parts\": cannot load mesh \"" + mesh + "\" of bone \"" + p.bone + "\"");
        fields::Read(pj, "position", p.position);
        fields::ReadEuler(pj, "rotation", p.rotation);
        fields::Read(pj, "scale", p.scale);
        std::string material;
        fields::Read(pj, "material", material);
        if (!material.empty()) {
            p.material = Resources::Load<Material>(material);
            if (!p.material) throw FieldError("field \"parts\": no material at \"" + material + "\"");
        }
        AddPart(std::move(p));
    }
}

void SkinnedMeshRenderer::AddPart(Part part) {
    partLocal_.push_back(Compose(part.position, part.rotation, part.scale));
    parts_.push_back(std::move(part));
    bones_.emplace_back();
    reported_.push_back(false);
}

void SkinnedMeshRenderer::ClearParts() {
    parts_.clear();
    partLocal_.clear();
    bones_.clear();
    reported_.clear();
}

const Transform* SkinnedMeshRenderer::SearchRoot() const {
    const Transform* root = transform().parent() ? transform().parent() : &transform();
    if (!rootBone.empty()) {
        const Transform* r = root->Find(rootBone);
        if (!r) r = FindBelow(*root, rootBone);
        return r;
    }
    return root;
}

const Transform* SkinnedMeshRenderer::BoneOf(size_t i) const {
    if (i >= parts_.size()) return nullptr;
    if (const GameObject* g = bones_[i].get()) return &g->transform();
    const std::string& name = parts_[i].bone;
    const Transform* found = nullptr;
    if (name.empty()) {
        found = &transform();
    } else if (const Transform* root = SearchRoot()) {
        found = root->gameObject().name() == name ? root : FindBelow(*root, name);
    }
    if (found) {
        bones_[i] = Ref<const GameObject>(&found->gameObject());
    } else if (!reported_[i]) {
        reported_[i] = true;
        Log::Error("SkinnedMeshRenderer on \"" + gameObject().name() + "\": no bone \"" + name +
                   "\" below \"" + (SearchRoot() ? SearchRoot()->gameObject().name() : rootBone) +
                   "\"; its part is not drawn");
    }
    return found;
}

Mat4 SkinnedMeshRenderer::PartMatrix(size_t i, const Transform& bone) const {
    return bone.localToWorldMatrix() * partLocal_[i];
}

Bounds SkinnedMeshRenderer::bounds() const {
    bool any = false;
    Bounds all(transform().position(), Vec3(0));
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Transform* bone = BoneOf(i);
        if (!bone || !parts_[i].mesh) continue;
        Bounds b = parts_[i].mesh->bounds.Transformed(PartMatrix(i, *bone));
        if (any) all.Encapsulate(b);
        else all = b;
        any = true;
    }
    return all;
}

void SkinnedMeshRenderer::Gather(GatherContext& ctx) const {
    if (parts_.empty()) return;
    // Matrices first: the figure is culled and shadowed as a whole.
    thread_local std::vector<Mat4> models;
    thread_local std::vector<Bounds> boxes;
    models.resize(parts_.size());
    boxes.resize(parts_.size());
    bool any = false;
    Bounds all;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Transform* bone = BoneOf(i);
        if (!bone || !parts_[i].mesh) {
            models[i][3][3] = 0;  // marks a skipped part
            continue;
        }
        models[i] = PartMatrix(i, *bone);
        Bounds b = parts_[i].mesh->bounds.Transformed(models[i]);
        boxes[i] = b;
        if (any) all.Encapsulate(b);
        else all = b;
        any = true;
    }
    if (!any || !ctx.Visible(all)) return;
    if (castShadows) ctx.AddShadow(all);
    const MaterialInfo& shared = ctx.queue->Resolve(sharedMaterial.get());
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (models[i][3][3] == 0) continue;
        const MaterialInfo& info = parts_[i].material ? ctx.queue->Resolve(parts_[i].material.get()) : shared;
        ctx.queue->Add(ctx.Detail(parts_[i].mesh, boxes[i]), info, {models[i], info.color, info.uvTransform, info.emission});
    }
}

}  // namespace ink
