// glTF model files -> one engine mesh. Files are read through SDL so that an app
// bundle can hold them; buffers a model names must lie in the model's folder.
#include <cstring>
#include <exception>
#include <filesystem>

#include <SDL.h>
#include <tiny_gltf.h>

#include "engine/render/Mesh.h"

namespace ink {
namespace {

// Larger model files are refused before parsing (the game's own are a few kB).
constexpr size_t kMaxModelBytes = size_t{256} << 20;

// Reads the whole of a file into out, replacing what it held, and serves both the model file and
// the buffers it names. The handle is closed before the length is compared, so a short read needs
// no cleanup of its own. On false, error is set and out may already have been resized.
bool ReadWhole(const std::string& file, std::vector<unsigned char>& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = "cannot open " + file + ": " + SDL_GetError();
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    // SDL gives a negative size when it cannot tell the length. It must be caught here, because
    // the cast to size_t below would turn it into a huge allocation.
    if (size < 0) {
        error = "cannot read the size of " + file;
        SDL_RWclose(rw);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // With an item size of 1 the result is a byte count, comparable with out.size(). An empty file
    // skips the read and succeeds with no bytes; it is then up to the parser to refuse it.
    size_t got = size > 0 ? SDL_RWread(rw, out.data(), 1, out.size()) : 0;
    SDL_RWclose(rw);
    if (got != out.size()) {
        error = "short read of " + file;
        return false;
    }
    return true;
}

// File-system hooks for tinygltf: only files inside the model's own folder.
struct FsContext {
    std::filesystem::path folder;
};
// Both paths are made canonical first, so that ".." parts and symbolic links are resolved before
// they are compared. With the folder /m/a, the file /m/a/sub/x.bin becomes sub/x.bin and passes,
// while /m/b/x.bin becomes ../b/x.bin and is refused. An empty result means that no relative path
// exists, for instance between different roots, and a path that cannot be resolved counts as
// outside.
bool Inside(const std::filesystem::path& folder, const std::string& file) {
    std::error_code ec;
    auto f = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto d = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    auto rel = f.lexically_relative(d);
    return !rel.empty() && *rel.begin() != "..";
}
bool FsExists(const std::string& file, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    std::error_code ec;
    return Inside(ctx->folder, file) && std::filesystem::is_regular_file(file, ec);
}
// The path goes back unchanged, so "~" and environment variables are not expanded and the folder
// check sees the name as given.
std::string FsExpand(const std::string& path, void*) { return path; }
// Repeats the folder check rather than relying on FsExists having been asked first. Messages are
// appended to err, since the library may already have put text there.
bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    if (!Inside(ctx->folder, file)) {
        if (err) *err += "buffer " + file + " lies outside the model's folder\n";
        return false;
    }
    std::string e;
    if (!ReadWhole(file, *out, e)) {
        if (err) *err += e + "\n";
        return false;
    }
    return true;
}
bool FsWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not supported\n";
    return false;
}
// Textures of a model are not used (materials come from the engine), so images
// are skipped rather than decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True tells the library that the image was handled; false would make the whole load fail.
    return true;
}

// Reads element `i` of an accessor as up to four floats. False when the accessor
// points outside its buffer or has a type we cannot read.
class AccessorReader {
public:
    // Follows accessor, view and buffer by index, each of which comes from the file. Each early
    // return before the end leaves ok_ false, so a caller tests ok() once instead of handling the
    // separate failures. An index of -1 is a valid way to ask for a reader that is not ok.
    AccessorReader(const tinygltf::Model& model, int index) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return;
        acc_ = &model.accessors[static_cast<size_t>(index)];
        if (acc_->bufferView < 0 || acc_->bufferView >= static_cast<int>(model.bufferViews.size())) return;
        const auto& view = model.bufferViews[static_cast<size_t>(acc_->bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return;
        const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)];
        components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc_->type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc_->componentType));
        if (components_ <= 0 || componentSize_ <= 0) return;
        const size_t elementSize = static_cast<size_t>(components_ * componentSize_);
        // A byteStride of 0 means tightly packed elements: three floats then step by 12 bytes.
        // Interleaved data names a larger step, such as 32. Either way stride_ is not 0 here,
        // which the division below needs.
        stride_ = view.byteStride ? view.byteStride : elementSize;
        // Every figure comes from the file, so each step is checked before it can
        // wrap: the view lies in its buffer, the accessor starts in its view, and
        // the last element ends inside the view.
        const size_t bufferSize = buffer.data.size();
        if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset) return;
        if (acc_->byteOffset > view.byteLength) return;
        const size_t room = view.byteLength - acc_->byteOffset;
        // An empty accessor is readable but has no data: data_ stays null, so Get and Index must
        // not be called on it. Returning here also keeps count - 1 below from wrapping.
        if (acc_->count == 0) {
            ok_ = true;
            return;
        }
        // The last element needs only its own size, not a full stride. With 40 bytes of room,
        // elements of 12 and a stride of 12, (40 - 12) / 12 is 2, so a count of 3 passes (it ends
        // at 36) and 4 is refused (it would end at 48).
        if (elementSize > room || (acc_->count - 1) > (room - elementSize) / stride_) return;
        data_ = buffer.data.data() + view.byteOffset + acc_->byteOffset;
        ok_ = true;
    }
    bool ok() const { return ok_; }
    size_t count() const { return acc_ ? acc_->count : 0; }
    int components() const { return components_; }

    // Needs ok() and i below count(), as nothing is checked here. Components the accessor lacks
    // keep their defaults, so a two-component uv comes back as (u, v, 0, 1); those past the fourth
    // are dropped.
    Vec4 Get(size_t i) const {
        Vec4 v(0, 0, 0, 1);
        const unsigned char* p = data_ + stride_ * i;
        for (int c = 0; c < components_ && c < 4; ++c) v[c] = Component(p + c * componentSize_);
        return v;
    }
    // An index element read by its component size; signed types give their bit
    // pattern, which the vertex-count check then refuses when it is negative.
    uint32_t Index(size_t i) const {
        const unsigned char* p = data_ + stride_ * i;
        switch (componentSize_) {
            case 1: return *p;
            case 2: {
                // Copied with memcpy because the file's offsets need not suit the type's
                // alignment; the same holds for the wider reads below.
                uint16_t s;
                std::memcpy(&s, p, 2);
                return s;
            }
            default: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
        }
    }

private:
    // Turns one stored component into a float. Normalized integers map to 0..1 when unsigned and
    // to -1..1 when signed; others keep their plain value, so an unsigned byte of 255 gives 1.0 or
    // 255.0.
    float Component(const unsigned char* p) const {
        bool norm = acc_->normalized;
        switch (acc_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return norm ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                auto s = static_cast<int8_t>(*p);
                // The signed range has one more step below zero than above it: -128 / 127 is about
                // -1.008, so the result is clamped to -1. The signed short below is treated alike.
                return norm ? std::max(s / 127.0f, -1.0f) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return norm ? s / 65535.0f : s;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p, 2);
                return norm ? std::max(s / 32767.0f, -1.0f) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                // A float holds whole numbers exactly up to 2^24, so larger values are rounded:
                // 16777217 reads as 16777216. Vertex indices go through Index instead, which keeps
                // all the bits.
                return static_cast<float>(u);
            }
            default: return 0;
        }
    }

    // Points into the model passed to the constructor, as data_ does, so the model must outlive
    // the reader and stay unchanged meanwhile.
    const tinygltf::Accessor* acc_ = nullptr;
    const unsigned char* data_ = nullptr;
    size_t stride_ = 0;
    int components_ = 0;
    int componentSize_ = 0;
    bool ok_ = false;
};

// A node gives either a full matrix or separate translation, rotation and scale. The 16 numbers
// are stored column by column, as glm keeps them, so element c * 4 + r goes to m[c][r]. The
// separate parts are multiplied in the order T * R * S, so a point is scaled first, then rotated,
// then moved; an absent part counts as identity. The file stores a quaternion as x, y, z, w while
// glm's constructor takes w first, hence index 3 in front.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])));
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                               static_cast<float>(n.scale[2])));
    return m;
}

// Appends one primitive to out, with its vertices already placed by world. A primitive that has
// nothing to draw is skipped and returns true, so the rest of the model still loads. On false, out
// may keep vertices that were appended before the fault was found.
bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& world, Mesh& out,
                  std::string& error) {
    // A mode of -1 means the file named none, and glTF's default is triangles.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines: not drawn
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return true;
    AccessorReader positions(model, pos->second);
    if (!positions.ok() || positions.components() != 3) {
        error = "a primitive's positions are unreadable or out of their buffer";
        return false;
    }
    // A missing attribute becomes index -1 and so a reader that is not ok. Missing and unreadable
    // attributes thus take the same fallback, unlike positions, whose failure ends the load.
    auto optional = [&](const char* name) -> AccessorReader {
        auto it = prim.attributes.find(name);
        return AccessorReader(model, it == prim.attributes.end() ? -1 : it->second);
    };
    AccessorReader normals = optional("NORMAL");
    AccessorReader uvs = optional("TEXCOORD_0");
    AccessorReader colors = optional("COLOR_0");
    size_t n = positions.count();
    // The count must equal that of the positions, because the vertex loop reads every attribute
    // with the same i and Get does no range check.
    auto usable = [&](const AccessorReader& r) { return r.ok() && r.count() == n; };

    Color factor = Color::White();
    if (prim.material >= 0 && prim.material < static_cast<int>(model.materials.size())) {
        const auto& f = model.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            factor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                      static_cast<float>(f[3])};
    }

    // Mirror x (see LoadGltfMesh) after placing by the node transform.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    const Mat4 m = mirror * world;
    // Normals take the inverse transpose, which keeps them perpendicular to their faces under
    // uneven scale. For a scale of (2, 1, 1), a normal's x is halved rather than doubled. Lengths
    // change as well, so the loop normalizes again.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));

    // Indices in the file count from the primitive's own first vertex, while out gathers all
    // primitives in one array. Taken before any vertex is added, base is the shift between the
    // two.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        MeshVertex v;
        v.position = Vec3(m * Vec4(Vec3(positions.Get(i)), 1.0f));
        if (usable(normals)) {
            Vec3 nn = nm * Vec3(normals.Get(i));
            float len = glm::length(nn);
            v.normal = len > 0 ? nn / len : Vec3(0, 1, 0);
        }
        if (usable(uvs)) v.uv = Vec2(uvs.Get(i).x, 1.0f - uvs.Get(i).y);  // glTF v runs downward
        // The material's colour and the vertex colour multiply: a factor of 0.5 and a vertex value
        // of 0.8 give 0.4. Without usable vertex colours the factor stands alone.
        Color c = factor;
        if (usable(colors)) {
            Vec4 k = colors.Get(i);
            c = {c.r * k.x, c.g * k.y, c.b * k.z, c.a * (colors.components() == 4 ? k.w : 1.0f)};
        }
        v.color = c;
        out.vertices.push_back(v);
    }

    // Holds indices local to the primitive in the file's winding. The checks, the output and the
    // face normals below all start from it, and base is added only on the way out. One or two
    // indices left over after the last full triangle are ignored.
    std::vector<uint32_t> tri;
    if (prim.indices >= 0) {
        AccessorReader idx(model, prim.indices);
        if (!idx.ok() || idx.components() != 1) {
            error = "a primitive's indices are unreadable or out of their buffer";
            return false;
        }
        tri.reserve(idx.count());
        for (size_t i = 0; i < idx.count(); ++i) {
            uint32_t k = idx.Index(i);
            // Tested before base is added; a larger index would otherwise reach into another
            // primitive's vertices or past the array. With an empty position accessor n is 0 and
            // every index is refused.
            if (k >= n) {
                error = "a primitive's index " + std::to_string(k) + " is past its " + std::to_string(n) + " vertices";
                return false;
            }
            tri.push_back(k);
        }
    } else {
        for (size_t i = 0; i < n; ++i) tri.push_back(static_cast<uint32_t>(i));
    }
    // Mirroring reversed the winding: swap two corners of every triangle back.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) out.indices.insert(out.indices.end(), {base + tri[i], base + tri[i + 2], base + tri[i + 1]});

    if (!usable(normals)) {
        // Flat-ish normals from the faces when the file gives none.
        std::vector<Vec3> acc(n, Vec3(0));
        // The corners are taken in the swapped order, as emitted, so that the normal agrees with
        // the mirrored winding. A file triangle (0,0,0), (1,0,0), (0,1,0) becomes a = (0,0,0), b =
        // (0,1,0), c = (-1,0,0), and cross(b - a, c - a) is (0,0,1), still facing +z. The cross
        // product is left unnormalized, so larger faces weigh more at a shared vertex.
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            const Vec3& a = out.vertices[base + tri[i]].position;
            const Vec3& b = out.vertices[base + tri[i + 2]].position;
            const Vec3& c = out.vertices[base + tri[i + 1]].position;
            Vec3 fn = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) acc[tri[i + static_cast<size_t>(k)]] += fn;
        }
        for (size_t i = 0; i < n; ++i) {
            // The sum is zero for a vertex that no triangle uses, or whose faces are degenerate or
            // cancel out; it then gets an upward normal instead of a division by zero.
            float len = glm::length(acc[i]);
            out.vertices[base + i].normal = len > 0 ? acc[i] / len : Vec3(0, 1, 0);
        }
    }
    return true;
}

// Walks the tree depth first, handing each node's accumulated transform down to its children.
// Roots start at depth 0 and depth 64 is the last accepted, which also ends the recursion when a
// file's nodes form a loop.
bool AddNode(const tinygltf::Model& model, int index, const Mat4& parent, Mesh& out, std::string& error, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) {
        error = "a node reference is broken or the node tree is too deep";
        return false;
    }
    const auto& node = model.nodes[static_cast<size_t>(index)];
    Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (node.mesh >= static_cast<int>(model.meshes.size())) {
            error = "a node names mesh " + std::to_string(node.mesh) + ", which does not exist";
            return false;
        }
        for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            if (!AddPrimitive(model, prim, world, out, error)) return false;
    }
    for (int child : node.children)
        if (!AddNode(model, child, world, out, error, depth + 1)) return false;
    return true;
}

}  // namespace

// The file's own folder becomes the one its buffers must lie in.
bool LoadGltfMesh(const std::string& file, Mesh& out, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!ReadWhole(file, bytes, error)) return false;
    return LoadGltfMeshFromMemory(bytes.data(), bytes.size(), std::filesystem::path(file).parent_path(), out, error);
}

// Parses first and builds the mesh afterwards. A size or parse failure leaves out as it was,
// whereas a failure in the geometry leaves it partly filled, so out is meant to be used only after
// true.
bool LoadGltfMeshFromMemory(const unsigned char* data, size_t size, const std::filesystem::path& folder, Mesh& out,
                            std::string& error) {
    // tinygltf takes a 32-bit length; no model of this game comes near it.
    if (size > kMaxModelBytes) {
        error = "the model file is larger than " + std::to_string(kMaxModelBytes >> 20) + " MB";
        return false;
    }
    // The hooks receive this object by address, so it has to live until parsing has finished.
    FsContext ctx{folder};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    loader.SetFsCallbacks({&FsExists, &FsExpand, &FsRead, &FsWrite, &ctx});
    tinygltf::Model model;
    std::string err, warn;
    std::string base = ctx.folder.string();
    // Binary files start with the four bytes "glTF"; anything else is parsed as JSON text. The
    // size test comes first so that data is not touched when it holds fewer than four bytes.
    bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    bool ok = false;
    // The library throws on some malformed files (a JSON value of the wrong type
    // inside a binary chunk, say): that is a bad model, not the game's end.
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), base)
                    : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(data),
                                                 static_cast<unsigned int>(size), base);
    } catch (const std::exception& ex) {
        ok = false;
        err = ex.what();
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        error = "not a readable glTF file (" + (err.empty() ? std::string("unknown reason") : err) + ")";
        return false;
    }

    out = Mesh();
    std::vector<int> roots;
    if (model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()))
        roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    else if (!model.scenes.empty())
        roots = model.scenes[0].nodes;
    // Reached when there are no scenes and also when the chosen scene lists no nodes. Node
    // transforms are not applied on this path.
    if (roots.empty()) {
        // No scene: take every mesh as it stands.
        for (const auto& mesh : model.meshes)
            for (const auto& prim : mesh.primitives)
                if (!AddPrimitive(model, prim, Mat4(1.0f), out, error)) return false;
    } else {
        for (int r : roots)
            if (!AddNode(model, r, Mat4(1.0f), out, error, 0)) return false;
    }
    // Skipped primitives are not errors in themselves, so a model made up only of points or lines
    // gets this far with nothing to draw.
    if (out.indices.empty()) {
        error = "the model has no triangles";
        return false;
    }
    return true;
}

}  // namespace ink
