#include "engine/render/GLSkinnedDraw.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/GLApi.h"
#include "engine/render/RenderSystem.h"

namespace ink {
namespace {

static_assert(sizeof(SkinVertex) == 14 * sizeof(float), "skinned vertices are 14 floats");

// Software GL (llvmpipe) shades vertices and bins triangles on the calling
// thread and rasterises only what has been flushed, on its own threads: without
// a flush the two halves of a frame add up. A crowd's draws are therefore cut
// into parts of about this many triangles with a flush after each, so that one
// part is rasterised while the next is binned (2,000 figures: 56 -> 39 ms). Each
// part also costs the rasteriser a load and a store of every tile it touches:
// 20,000 took 500 and 2,000 figures from 34 and 91 ms to 32 and 77 against
// 10,000 on a loaded machine, and 40,000 gained nothing more. A hardware
// driver takes a flush as a hint to start, which costs little.
constexpr int kFlushTriangles = 20000;

// A merged mesh not drawn for this many frames gives its buffers back.
constexpr int64_t kMeshKeepFrames = 600;

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Texels a figure takes in the palette texture for a batch `stride` texels a
// figure in the queue: its bones' three rows and a fourth (see Upload), without
// the colour and emission.
size_t PaletteTexels(int stride) { return static_cast<size_t>(stride - 2) / 3 * 4; }

}  // namespace

GLSkinnedDraw::~GLSkinnedDraw() {
    for (auto& [k, m] : meshes_) gl::DeleteStaticMesh(m.vao, m.vbo, m.ibo);
    if (texture_) gl::DeleteTextures(1, &texture_);
    if (tintVbo_) gl::DeleteBuffers(1, &tintVbo_);
}

GLSkinnedDraw::Program GLSkinnedDraw::Locate(unsigned id) {
    Program p;
    p.id = id;
    p.viewProj = gl::GetUniformLocation(id, "uViewProj");
    p.lightColor = gl::GetUniformLocation(id, "uLightColor");
    p.ambient = gl::GetUniformLocation(id, "uAmbient");
    p.bones = gl::GetUniformLocation(id, "uBones");
    p.first = gl::GetUniformLocation(id, "uFirst");
    p.stride = gl::GetUniformLocation(id, "uStride");
    p.slotColor = gl::GetUniformLocation(id, "uSlotColor");
    p.slotEmission = gl::GetUniformLocation(id, "uSlotEmission");
    return p;
}

void GLSkinnedDraw::Init(unsigned smooth, unsigned flat) {
    programs_[0] = Locate(smooth);
    programs_[1] = Locate(flat);
    GLint maxSide = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    maxRows_ = std::max(1, static_cast<int>(maxSide));
    gl::GenBuffers(1, &tintVbo_);
    gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GLSkinnedDraw::Upload(const RenderQueue& queue) {
    ++frame_;
    const std::vector<SkinnedBatch>& batches = queue.skinned();
    firsts_.assign(batches.size(), -1);
    tintFirsts_.assign(batches.size(), 0);
    tints_.clear();
    const size_t capacity = static_cast<size_t>(maxRows_) * kWidth;
    size_t total = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        size_t need = batches[i].count() * PaletteTexels(batches[i].stride);
        if (total + need > capacity) {
            if (!reportedFull_) {
                reportedFull_ = true;
                Log::Error("Too many skinned figures in one frame for the bone palette texture; some are not drawn");
            }
            continue;
        }
        firsts_[i] = static_cast<int>(total);
        total += need;
    }
    if (total == 0) return;
    int rows = static_cast<int>((total + kWidth - 1) / kWidth);
    staging_.resize(static_cast<size_t>(rows) * kWidth);
    const Vec3 eye = queue.cameraPosition;
    const Vec3 toLight = -queue.light.direction;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (firsts_[i] < 0) continue;
        const SkinnedBatch& b = batches[i];
        // Nearest first: a crowd covers itself many times over, and hidden
        // fragments then fail the depth test before shading.
        order_.resize(b.count());
        for (size_t k = 0; k < b.count(); ++k) {
            Vec3 d = b.origins[k] - eye;
            order_[k] = {glm::dot(d, d), static_cast<uint32_t>(k)};
        }
        std::sort(order_.begin(), order_.end());
        Vec4* out = staging_.data() + firsts_[i];
        const size_t stride = static_cast<size_t>(b.stride);
        tintFirsts_[i] = tints_.size() / 2;
        for (const auto& o : order_) {
            const Vec4* figure = b.texels.data() + o.second * stride;
            // Each bone's rows, then the way to the light in the bone's space:
            // for a bone that rotates, moves and scales evenly (mirrored or not)
            // the lit side of a face with bone-space normal n is dot(n, that),
            // as with the world normal, so the shader lights a vertex with one
            // dot product. Rows of a collapsed bone (scale 0) give no light.
            for (const Vec4* row = figure; row < figure + (stride - 2); row += 3) {
                out[0] = row[0];
                out[1] = row[1];
                out[2] = row[2];
                Vec3 back = toLight.x * Vec3(row[0]) + toLight.y * Vec3(row[1]) + toLight.z * Vec3(row[2]);
                float len = glm::length(back);
                out[3] = Vec4(len > 1e-12f ? back / len : Vec3(0.0f), 0.0f);
                out += 4;
            }
            tints_.push_back(figure[stride - 2]);
            tints_.push_back(figure[stride - 1]);
        }
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, tintVbo_);
    const auto bytes = static_cast<GLsizeiptr>(tints_.size() * sizeof(Vec4));
    gl::BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan last frame's data
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, tints_.data());
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > rows_) {
        rows_ = std::min(maxRows_, std::max(rows, rows_ + rows_ / 2));
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, rows, GL_RGBA, GL_FLOAT, staging_.data());
}

GLSkinnedDraw::GpuMesh& GLSkinnedDraw::MeshFor(const std::shared_ptr<const SkinnedMesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;
    for (auto old = meshes_.begin(); old != meshes_.end();) {
        if (frame_ - old->second.lastFrame > kMeshKeepFrames) {
            gl::DeleteStaticMesh(old->second.vao, old->second.vbo, old->second.ibo);
            old = meshes_.erase(old);
        } else {
            ++old;
        }
    }
    GpuMesh g;
    g.mesh = mesh;
    g.indexCount = static_cast<int>(mesh->indices.size());
    gl::MakeStaticMesh(mesh->vertices.data(), mesh->vertices.size() * sizeof(SkinVertex), mesh->indices, g.vao, g.vbo,
                       g.ibo);
    const GLsizei vs = sizeof(SkinVertex);
    const struct {
        int size;
        size_t offset;
    } attribs[5] = {{3, offsetof(SkinVertex, position)},
                    {3, offsetof(SkinVertex, normal)},
                    {2, offsetof(SkinVertex, uv)},
                    {4, offsetof(SkinVertex, color)},
                    {2, offsetof(SkinVertex, bone)}};  // bone and slot side by side
    for (GLuint a = 0; a < 5; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, attribs[a].size, GL_FLOAT, GL_FALSE, vs, Offset(attribs[a].offset));
    }
    // The figure's colour and emission, per instance from the tint buffer (the
    // pointers are set at each draw).
    for (GLuint a = 5; a < 7; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    return meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

void GLSkinnedDraw::Draw(const RenderQueue& queue, const Mat4& viewProj, RenderStats& stats) {
    const std::vector<SkinnedBatch>& batches = queue.skinned();
    if (batches.empty() || firsts_.size() != batches.size()) return;
    const FrameLight& L = queue.light;
    for (const Program& p : programs_) {
        gl::UseProgram(p.id);
        gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        gl::Uniform3f(p.lightColor, L.color.r * L.intensity, L.color.g * L.intensity, L.color.b * L.intensity);
        gl::Uniform3f(p.ambient, L.ambient.r, L.ambient.g, L.ambient.b);
        gl::Uniform1i(p.bones, 1);
    }
    const Program* bound = &programs_[1];
    int sinceFlush = 0;
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    for (size_t i = 0; i < batches.size(); ++i) {
        const SkinnedBatch& b = batches[i];
        if (firsts_[i] < 0 || b.count() == 0 || !b.mesh || b.mesh->indices.empty()) continue;
        GpuMesh& g = MeshFor(b.mesh);
        g.lastFrame = frame_;
        const Program* p = &programs_[b.mesh->flat ? 1 : 0];
        if (p != bound) {
            bound = p;
            gl::UseProgram(p->id);
        }
        int slots = std::min(SkinnedMesh::kMaxSlots, static_cast<int>(b.slotColors.size()));
        if (slots > 0) {
            gl::Uniform4fv(p->slotColor, slots, &b.slotColors[0][0]);
            gl::Uniform4fv(p->slotEmission, slots, &b.slotEmissions[0][0]);
        }
        const int texels = static_cast<int>(PaletteTexels(b.stride));
        gl::Uniform1i(p->stride, texels);
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, tintVbo_);
        // Split so that a flush follows every kFlushTriangles (see there).
        const int perFigure = std::max(1, g.indexCount / 3);
        for (size_t j = 0; j < b.count();) {
            size_t n = std::min(b.count() - j, static_cast<size_t>(std::max(1, (kFlushTriangles - sinceFlush) / perFigure)));
            gl::Uniform1i(p->first, firsts_[i] + static_cast<int>(j) * texels);
            const size_t tint = (tintFirsts_[i] + j) * 2 * sizeof(Vec4);
            gl::VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), Offset(tint));
            gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), Offset(tint + sizeof(Vec4)));
            gl::DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
            j += n;
            sinceFlush += static_cast<int>(n) * perFigure;
            if (sinceFlush >= kFlushTriangles) {
                gl::Flush();
                sinceFlush = 0;
            }
        }
        ++stats.drawCalls;
        stats.instances += static_cast<int64_t>(b.count());
        stats.triangles += static_cast<int64_t>(b.count()) * (g.indexCount / 3);
    }
    gl::BindVertexArray(0);
    // The rest of the frame (the level, effects, the interface) is a part of its own.
    if (sinceFlush > 0) gl::Flush();
}

}  // namespace ink
