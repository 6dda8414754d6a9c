/*
 * Draws a frame with OpenGL: RenderFrame clears the screen, has the render system fill a queue for
 * the main camera, draws its batches, skinned figures, lines and labels, and lays the UI on top.
 * Shaders and shared buffers are made on the first frame, while meshes, sprite textures and label
 * textures are created when first drawn and then cached. Shadows, lines, labels and UI go through
 * DrawFlat and one dynamic vertex array, with two scratch vectors refilled for each use. GL state
 * carries over between the steps, so each pass sets what it needs and puts back depth state that
 * later passes expect.
 */
#include "engine/render/GLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include <SDL.h>
#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GLApi.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISystem.h"

namespace ink {
namespace {

// Four rows of four for the model matrix, then four floats each for colour, uv transform and
// emission: 16 + 4 + 4 + 4 = 28. The instances are copied to the GPU byte for byte, so padding or
// a new field must fail here and not garble the attributes set up in MeshFor.
static_assert(sizeof(DrawInstance) == 28 * sizeof(float), "instances are streamed as 28 floats");
// Position 3, normal 3, uv 2 and colour 4, matching attributes 0 to 3 in MeshFor.
static_assert(sizeof(MeshVertex) == 12 * sizeof(float), "mesh vertices are 12 floats");
// Position 3, uv 2 and colour 4, matching attributes 0 to 2 of the flat vertex array.
static_assert(sizeof(LineVertex) == 9 * sizeof(float), "flat vertices are 9 floats");

// Labels not drawn for this many frames give their textures back.
constexpr int64_t kLabelKeepFrames = 120;

// Reads a file in binary mode into out. An empty file succeeds with an empty string; a read that
// delivers fewer bytes than the size promised is an error, although out then keeps its full
// length.
bool ReadWhole(const std::string& file, std::string& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    size_t got = out.empty() ? 0 : SDL_RWread(rw, out.data(), 1, out.size());
    SDL_RWclose(rw);
    if (got != out.size()) {
        error = "short read";
        return false;
    }
    return true;
}

// With a buffer bound, glVertexAttribPointer takes a byte offset into it in the guise of a
// pointer; this does the cast.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

GLDevice::GLDevice() = default;

GLDevice::~GLDevice() {
    // Before the first EnsureReady none of the objects below exist, and the GL pointers may not
    // even be loaded. After it, the context must still be current here, as the deletions are GL
    // calls.
    if (!tried_) return;
    for (void* fence : frameFences_)
        if (fence) gl::DeleteSync(static_cast<GLsync>(fence));
    for (auto& [k, m] : meshes_) gl::DeleteStaticMesh(m.vao, m.vbo, m.ibo);
    for (auto& [k, t] : textures_)
        if (t.id) gl::DeleteTextures(1, &t.id);
    for (auto& [k, l] : labels_)
        if (l.texture.id) gl::DeleteTextures(1, &l.texture.id);
    if (white_) gl::DeleteTextures(1, &white_);
    if (shadowTexture_) gl::DeleteTextures(1, &shadowTexture_);
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    if (flatVao_) gl::DeleteVertexArrays(1, &flatVao_);
    if (flatVbo_) gl::DeleteBuffers(1, &flatVbo_);
    if (flatIbo_) gl::DeleteBuffers(1, &flatIbo_);
    if (lit_.id) gl::DeleteProgram(lit_.id);
    if (litTextured_.id) gl::DeleteProgram(litTextured_.id);
    if (flat_.id) gl::DeleteProgram(flat_.id);
    if (skin_.id) gl::DeleteProgram(skin_.id);
    if (skinFlat_.id) gl::DeleteProgram(skinFlat_.id);
}

// Compiles Shaders/<name>.vert and .frag, links them into out and looks up the uniforms. A failure
// is logged with the driver's message and returns false; a program that failed to link keeps its
// id in out, so the destructor still deletes it.
bool GLDevice::BuildProgram(const char* name, Program& out, const char* defines) {
    std::string header = gl::IsEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // The defines must follow the version line, because GLSL accepts nothing but comments and
    // blank space before #version.
    header += defines;
    unsigned shaders[2] = {0, 0};
    const char* exts[2] = {".vert", ".frag"};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        std::string file = (Resources::root() / (std::string("Shaders/") + name + exts[i])).string();
        std::string source, error;
        if (!ReadWhole(file, source, error)) {
            Log::Error("Cannot read shader " + file + ": " + error);
            ok = false;
            break;
        }
        // GL joins the two strings into one source, so the file itself must not carry a #version
        // line.
        const char* parts[2] = {header.c_str(), source.c_str()};
        shaders[i] = gl::CreateShader(kinds[i]);
        gl::ShaderSource(shaders[i], 2, parts, nullptr);
        gl::CompileShader(shaders[i]);
        GLint status = 0;
        gl::GetShaderiv(shaders[i], GL_COMPILE_STATUS, &status);
        if (!status) {
            char log[2048] = {0};
            gl::GetShaderInfoLog(shaders[i], sizeof log, nullptr, log);
            Log::Error("Shader " + file + " does not compile: " + log);
            ok = false;
        }
    }
    if (ok) {
        out.id = gl::CreateProgram();
        gl::AttachShader(out.id, shaders[0]);
        gl::AttachShader(out.id, shaders[1]);
        gl::LinkProgram(out.id);
        GLint status = 0;
        gl::GetProgramiv(out.id, GL_LINK_STATUS, &status);
        if (!status) {
            char log[2048] = {0};
            gl::GetProgramInfoLog(out.id, sizeof log, nullptr, log);
            Log::Error(std::string("Shaders ") + name + " do not link: " + log);
            ok = false;
        }
    }
    // Runs on success and failure alike. A shader attached to a program is just marked for
    // deletion and lives until that program goes, so the linked program is not harmed; a slot
    // still at 0 was never created.
    for (unsigned s : shaders)
        if (s) gl::DeleteShader(s);
    if (!ok) return false;
    // The same names are asked of each program, whether or not its shaders have them. A missing
    // one yields location -1, and GL silently ignores a glUniform call on -1.
    out.viewProj = gl::GetUniformLocation(out.id, "uViewProj");
    out.texture = gl::GetUniformLocation(out.id, "uTexture");
    out.lightDir = gl::GetUniformLocation(out.id, "uLightDir");
    out.lightColor = gl::GetUniformLocation(out.id, "uLightColor");
    out.ambient = gl::GetUniformLocation(out.id, "uAmbient");
    out.unlit = gl::GetUniformLocation(out.id, "uUnlit");
    out.uvTransform = gl::GetUniformLocation(out.id, "uUvTransform");
    out.textMode = gl::GetUniformLocation(out.id, "uTextMode");
    out.outline = gl::GetUniformLocation(out.id, "uOutline");
    return true;
}

// Sets up what drawing needs, once. tried_ is raised before the work, so a failed build is not
// repeated and logged again each frame; later calls just return ready_.
bool GLDevice::EnsureReady() {
    if (tried_) return ready_;
    tried_ = true;
    // Two pairs come from the same files: a define turns Lit into its textured variant and Skinned
    // into its flat one. The || chain stops at the first program that fails.
    if (!BuildProgram("Lit", lit_) || !BuildProgram("Lit", litTextured_, "#define TEXTURED\n") ||
        !BuildProgram("Flat", flat_) || !BuildProgram("Skinned", skin_) ||
        !BuildProgram("Skinned", skinFlat_, "#define FLAT\n")) {
        Log::Error("The renderer cannot draw without its shaders; frames will only be cleared");
        return false;
    }
    skinned_.Init(skin_.id, skinFlat_.id);
    // Must exist before the first MeshFor, which wires this buffer into each mesh's vertex array.
    gl::GenBuffers(1, &instanceVbo_);
    gl::GenVertexArrays(1, &flatVao_);
    gl::GenBuffers(1, &flatVbo_);
    gl::GenBuffers(1, &flatIbo_);
    gl::BindVertexArray(flatVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    // Bound while flatVao_ is bound, so the vertex array remembers it. DrawFlat relies on that: it
    // never binds flatIbo_ itself.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo_);
    const GLsizei stride = sizeof(LineVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LineVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LineVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LineVertex, color)));
    gl::BindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Stands in wherever a sprite is null or could not be loaded, so that a textured draw shows
    // its plain tint.
    white_ = UploadTexture(white, 1, 1, true, false);
    // The shadow's spot: white, its opacity falling from 1 at the middle to 0 at
    // the rim of the inscribed circle (as the vertex colours of a disc fan would).
    constexpr int kSpot = 64;
    std::vector<uint8_t> spot(static_cast<size_t>(kSpot) * kSpot * 4, 255);
    for (int y = 0; y < kSpot; ++y)
        for (int x = 0; x < kSpot; ++x) {
            // Distances are taken from the texel's centre, with the texture's side counted as 1.
            // The four middle texels have dx and dy of 1/128, a distance of about 0.011 and so an
            // alpha of about 0.978, stored as 249; a corner lies about 0.70 away and clamps to 0.
            float dx = (static_cast<float>(x) + 0.5f) / kSpot - 0.5f, dy = (static_cast<float>(y) + 0.5f) / kSpot - 0.5f;
            float a = std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Only the fourth byte of the texel is written; the colour bytes keep the 255 they
            // were filled with.
            spot[(static_cast<size_t>(y) * kSpot + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    shadowTexture_ = UploadTexture(spot.data(), kSpot, kSpot, false, true);
    // Kept so that DrawBatches can recognise shadow batches by comparing mesh pointers.
    shadowMesh_ = Meshes::Shadow();
    ready_ = true;
    return true;
}

// Call once after each buffer swap. It puts a fence behind the frame's commands and, once more
// than kFramesInFlight fences are queued, waits for the oldest, so the CPU cannot run further
// ahead of the GPU than that.
void GLDevice::OnPresented() {
    frameDrawn_ = false;
#ifdef __EMSCRIPTEN__
    return;  // the browser bounds the frames in flight itself, and WebGL forbids waiting on a fence
#endif
    frameFences_.push_back(gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (frameFences_.size() > kFramesInFlight) {
        auto fence = static_cast<GLsync>(frameFences_.front());
        frameFences_.pop_front();
        // FenceSync returns null on failure; such an entry still takes its place in the queue but
        // is not waited for.
        if (fence) {
            // A second at most: a lost fence must not hang the game.
            gl::ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            gl::DeleteSync(fence);
        }
    }
}

// Returns the GPU copy of a mesh, uploading it on first use. The cache is keyed by the mesh's
// address and its contents are not looked at again, so a mesh changed after its first draw would
// still show its old shape.
GLDevice::GpuMesh& GLDevice::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    g.mesh = mesh;
    g.indexCount = static_cast<int>(mesh->indices.size());
    gl::MakeStaticMesh(mesh->vertices.data(), mesh->vertices.size() * sizeof(MeshVertex), mesh->indices, g.vao, g.vbo,
                       g.ibo);
    // MakeStaticMesh leaves its vertex array and vertex buffer bound, so these calls describe the
    // new mesh. Vertex data takes locations 0 to 3 and instance data 4 to 10.
    const GLsizei vs = sizeof(MeshVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, Offset(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, Offset(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, Offset(offsetof(MeshVertex, uv)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, vs, Offset(offsetof(MeshVertex, color)));
    // Per-instance attributes come from the shared streaming buffer.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // glVertexAttribPointer stores the buffer bound at the time of the call, so the attributes
    // from here on read instanceVbo_ and the four above keep reading the mesh's own buffer.
    const GLsizei is = sizeof(DrawInstance);
    // A matrix attribute fills one location per column: column c goes to location 4 + c at 16 * c
    // bytes into the model.
    for (int c = 0; c < 4; ++c) {
        gl::EnableVertexAttribArray(static_cast<GLuint>(4 + c));
        gl::VertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, is,
                                Offset(offsetof(DrawInstance, model) + sizeof(Vec4) * static_cast<size_t>(c)));
        // A divisor of 1 advances the attribute once per instance, not once per vertex.
        gl::VertexAttribDivisor(static_cast<GLuint>(4 + c), 1);
    }
    const size_t offsets[3] = {offsetof(DrawInstance, color), offsetof(DrawInstance, uvTransform),
                               offsetof(DrawInstance, emission)};
    for (int a = 0; a < 3; ++a) {
        gl::EnableVertexAttribArray(static_cast<GLuint>(8 + a));
        gl::VertexAttribPointer(static_cast<GLuint>(8 + a), 4, GL_FLOAT, GL_FALSE, is, Offset(offsets[a]));
        gl::VertexAttribDivisor(static_cast<GLuint>(8 + a), 1);
    }
    gl::BindVertexArray(0);
    return meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

// Makes a texture from tightly packed RGBA rows, width * height * 4 bytes. The caller owns the
// returned name. It leaves the new texture bound to the active unit, so callers bind what they
// mean to draw with afterwards.
unsigned GLDevice::UploadTexture(const uint8_t* rgba, int width, int height, bool repeat, bool mipmaps) {
    // Rows arrive top first; GL's first row is the bottom (v = 0), so flip.
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    size_t row = static_cast<size_t>(width) * 4;
    // With height 4, source row 0 lands in row 3 and source row 3 in row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + row * static_cast<size_t>(height - 1 - y), rgba + row * static_cast<size_t>(y), row);
    unsigned id = 0;
    gl::GenTextures(1, &id);
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter reads mipmaps, and a texture without them would then count
        // as incomplete and not be sampled properly, so the filter has to be set here too.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

// Finds or loads a sprite's texture, falling back to white_ and so never returning 0 once
// EnsureReady has succeeded. The wrap mode is part of the texture, hence part of the key: a sprite
// drawn both repeated and clamped is uploaded twice.
unsigned GLDevice::TextureFor(const Sprite* sprite, bool repeat) {
    if (!sprite) return white_;
    std::string key = (repeat ? "r:" : "c:") + sprite->path();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.id ? it->second.id : white_;
    Texture t;
    std::string bytes, error;
    if (!ReadWhole(sprite->file(), bytes, error)) {
        Log::Error("Cannot read texture " + sprite->file() + ": " + error);
    } else {
        int w = 0, h = 0, comp = 0;
        const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
        const int size = static_cast<int>(std::min<size_t>(bytes.size(), std::numeric_limits<int>::max()));
        // The file may have changed since it was loaded as a sprite: check its size again before decoding.
        stbi_uc* pixels = nullptr;
        // The header gives the size without decoding the pixels, so an oversized picture is turned
        // away before memory is spent on it. If the header cannot be read, the test is false and
        // the decoder below fails and reports why.
        if (stbi_info_from_memory(data, size, &w, &h, &comp) &&
            (w > Resources::kMaxTextureSide || h > Resources::kMaxTextureSide)) {
            Log::Warning("Texture " + sprite->file() + " is " + std::to_string(w) + "x" + std::to_string(h) +
                         ", larger than a texture may be; not loaded");
        } else if (!(pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4))) {
            Log::Error("Cannot decode texture " + sprite->file() + ": " + stbi_failure_reason());
        } else {
            t.id = UploadTexture(pixels, w, h, repeat, true);
            t.width = w;
            t.height = h;
            stbi_image_free(pixels);
        }
    }
    // Failures are stored too, with id 0. The next request then gets white_ at once, without
    // reading the file or logging again.
    textures_.emplace(std::move(key), t);
    return t.id ? t.id : white_;
}

// Keeps one texture per owner and calls render only when the key differs from the stored one or no
// texture is held. Returns 0 when render gives nothing to show; as a hit needs a nonzero id, such
// a label is tried again on the next call.
unsigned GLDevice::LabelTextureFor(ObjectId owner, const std::string& key, int64_t frame,
                                   const std::function<bool(std::vector<uint8_t>&, int&, int&)>& render) {
    LabelTexture& l = labels_[owner];
    // Stamped on hits as well, since this is what keeps a label that is still drawn from being
    // dropped by ForgetStaleLabels.
    l.lastFrame = frame;
    if (l.texture.id && l.key == key) return l.texture.id;
    if (l.texture.id) gl::DeleteTextures(1, &l.texture.id);
    l.texture = Texture();
    l.key = key;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (render(rgba, w, h) && w > 0 && h > 0) {
        l.texture.id = UploadTexture(rgba.data(), w, h, false, false);
        l.texture.width = w;
        l.texture.height = h;
    }
    return l.texture.id;
}

unsigned GLDevice::TextTexture(ObjectId owner, std::string_view font, int pixelSize, std::string_view text,
                               bool outline, int align) {
    // The key holds everything that shapes the bitmap. The separators keep neighbours apart:
    // without them the text "A1" at size 2 and "A" at size 12 would both begin with "A12". Colours
    // are absent because they are applied at draw time, so recolouring does not render the text
    // again.
    std::string key = std::string(text) + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::string(font) + '\x1f' +
                      std::to_string(align) + (outline ? "o" : "");
    return LabelTextureFor(owner, key, frame_, [&](std::vector<uint8_t>& rgba, int& w, int& h) {
        TextBitmap bmp = TextRenderer::Render(font, pixelSize, text, outline, align);
        w = bmp.width;
        h = bmp.height;
        size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        // The loop below reads n bytes of glyph, so a shorter buffer is refused.
        if (bmp.glyph.size() < n) return false;
        // Glyph coverage in red, outline coverage in green (see Flat.frag).
        rgba.assign(n * 4, 0);
        for (size_t i = 0; i < n; ++i) {
            rgba[i * 4] = bmp.glyph[i];
            // The rim is used only when it matches the picture's size; otherwise the outline
            // coverage is 0.
            rgba[i * 4 + 1] = bmp.rim.size() == n ? bmp.rim[i] : 0;
            rgba[i * 4 + 3] = 255;
        }
        return true;
    });
}

void GLDevice::ForgetStaleLabels(int64_t frame) {
    for (auto it = labels_.begin(); it != labels_.end();) {
        // A label last drawn in frame 10 is still kept in frame 130, where the difference is 120,
        // and goes in frame 131.
        if (frame - it->second.lastFrame > kLabelKeepFrames) {
            if (it->second.texture.id) gl::DeleteTextures(1, &it->second.texture.id);
            // erase returns the next entry, so the iterator is advanced in just one of the two
            // branches.
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLDevice::SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque: gl::Disable(GL_BLEND); break;
        case BlendMode::Alpha:
            gl::Enable(GL_BLEND);
            // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0.5 gives 0.5
            // + 0.5 * 0.5 = 0.75.
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            gl::Enable(GL_BLEND);
            // Adds the colour weighted by its alpha and leaves the target's alpha as it was.
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// Binds the plain or textured lit program, skipping the call when it is bound already. Uniform
// values stay with their program, so the matrix and light are sent once per program within a
// DrawBatches call.
void GLDevice::UseLit(bool textured, const RenderQueue& queue, const Mat4& viewProj) {
    const Program& p = textured ? litTextured_ : lit_;
    if (boundLit_ == &p) return;
    boundLit_ = &p;
    gl::UseProgram(p.id);
    if (litSet_[textured]) return;
    litSet_[textured] = true;
    gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    gl::Uniform1i(p.texture, 0);
    const FrameLight& L = queue.light;
    gl::Uniform3f(p.lightDir, L.direction.x, L.direction.y, L.direction.z);
    gl::Uniform3f(p.lightColor, L.color.r * L.intensity, L.color.g * L.intensity, L.color.b * L.intensity);
    gl::Uniform3f(p.ambient, L.ambient.r, L.ambient.g, L.ambient.b);
}

// Draws the batches whose order lies in fromOrder..toOrder, both included. RenderFrame calls it
// several times a frame to fit the skinned figures in between.
void GLDevice::DrawBatches(const RenderQueue& queue, const Mat4& viewProj, int fromOrder, int toOrder) {
    // Other passes bind programs of their own and the matrix may be new, so neither the remembered
    // program nor its uniforms can be carried over from an earlier call.
    boundLit_ = nullptr;
    litSet_[0] = litSet_[1] = false;
    gl::ActiveTexture(GL_TEXTURE0);
    // Draw groups in order (opaque, shadows, transparent, particles); batches keep
    // the order they were gathered in within a group, except that opaque batches
    // of large pieces (the ground, the road) come after those of small ones: what
    // the small pieces cover of the large ones then fails the depth test before
    // it is shaded.
    const std::vector<Batch>& batches = queue.batches();
    drawOrder_.clear();
    for (int order = fromOrder; order <= toOrder; ++order) {
        size_t first = drawOrder_.size();
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].key.order == order) drawOrder_.push_back({0.0f, static_cast<uint32_t>(i)});
        // The other groups keep their gathered order, as blended pieces depend on what was drawn
        // before them.
        if (order != 0) continue;
        for (size_t k = first; k < drawOrder_.size(); ++k) {
            const Batch& b = batches[drawOrder_[k].second];
            if (!b.mesh) continue;
            // The largest instance's bounding radius, squared.
            float axes = 0;
            // The first three columns of the model matrix are its scaled axes, so a column's
            // squared length is that axis's squared scale. A scale of 2 gives 4; with extents (1,
            // 1, 1) the sort value is 4 * 3 = 12. Squares rank the same as lengths and save the
            // roots.
            for (const DrawInstance& in : b.instances)
                axes = std::max({axes, glm::dot(Vec3(in.model[0]), Vec3(in.model[0])),
                                 glm::dot(Vec3(in.model[1]), Vec3(in.model[1])),
                                 glm::dot(Vec3(in.model[2]), Vec3(in.model[2]))});
            const Vec3& e = b.mesh->bounds.extents;
            drawOrder_[k].first = axes * glm::dot(e, e);
        }
        // Stable, so batches of equal size stay in gathered order. It starts at first to leave
        // entries of earlier groups alone.
        std::stable_sort(drawOrder_.begin() + static_cast<std::ptrdiff_t>(first), drawOrder_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    {
        for (const auto& [size, index] : drawOrder_) {
            const Batch& b = batches[index];
            if (b.instances.empty() || !b.mesh) continue;
            if (b.mesh->indices.empty()) continue;
            GpuMesh& g = MeshFor(b.mesh);
            SetBlend(b.key.blend);
            gl::DepthMask(b.key.depthWrite ? GL_TRUE : GL_FALSE);
            // Closed opaque meshes cull their back faces; blended ones (sprites, blobs,
            // quads seen from behind) draw both sides.
            if (b.key.blend == BlendMode::Opaque) gl::Enable(GL_CULL_FACE);
            else gl::Disable(GL_CULL_FACE);
            const bool shadow = b.mesh == shadowMesh_;
            if (shadow) {
                DrawShadows(b, viewProj);
                continue;
            }
            // Untextured batches skip the texture read.
            UseLit(b.key.texture != nullptr, queue, viewProj);
            gl::Uniform1f(boundLit_->unlit, b.key.unlit ? 1.0f : 0.0f);
            if (b.key.texture) gl::BindTexture(GL_TEXTURE_2D, TextureFor(b.key.texture));
            // DrawFlat leaves its own vertex buffer bound and the array buffer binding is not part
            // of a vertex array, so it is set again before each upload.
            gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            GLsizeiptr bytes = static_cast<GLsizeiptr>(b.instances.size() * sizeof(DrawInstance));
            gl::BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan last frame's data
            gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, b.instances.data());
            gl::BindVertexArray(g.vao);
            // The null pointer means offset 0 in the index buffer that the vertex array remembers.
            gl::DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                      static_cast<GLsizei>(b.instances.size()));
            ++stats_->drawCalls;
            stats_->instances += static_cast<int64_t>(b.instances.size());
            // Ten instances of a mesh with 36 indices count as 10 * 12 = 120 triangles.
            stats_->triangles += static_cast<int64_t>(b.instances.size()) * (g.indexCount / 3);
        }
    }
    gl::BindVertexArray(0);
    // A depth mask left off would also stop glClear from clearing the depth buffer.
    gl::DepthMask(GL_TRUE);
}

void GLDevice::DrawShadows(const Batch& b, const Mat4& viewProj) {
    // Every blob at once, its corners placed here: an instance of a square costs
    // software GL a run of its own, far more than its four corners (at 2,000
    // figures the blobs' instanced draw took the calling thread about 2 ms).
    // The flat program draws them as the unlit textured one would: the spot's
    // texel times the tint, whose colour is black.
    const Mesh& square = *b.mesh;
    flatVertices_.clear();
    flatIndices_.clear();
    flatVertices_.reserve(b.instances.size() * square.vertices.size());
    flatIndices_.reserve(b.instances.size() * square.indices.size());
    for (const DrawInstance& in : b.instances) {
        // Indices count from the start of the joined vertex list, so each blob's are shifted by
        // the vertices before it: with a square of four vertices the second blob's index 0 becomes
        // 4.
        const auto base = static_cast<uint32_t>(flatVertices_.size());
        for (const MeshVertex& v : square.vertices) {
            const Color c(v.color.r * in.color.r, v.color.g * in.color.g, v.color.b * in.color.b,
                          v.color.a * in.color.a);
            flatVertices_.push_back({Vec3(in.model * Vec4(v.position, 1.0f)), v.uv, c});
        }
        for (uint32_t i : square.indices) flatIndices_.push_back(base + i);
    }
    gl::UseProgram(flat_.id);
    // The flat program has replaced the lit one, so the next lit batch must bind its program
    // again.
    boundLit_ = nullptr;
    gl::UniformMatrix4fv(flat_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    gl::Uniform1i(flat_.texture, 0);
    gl::Uniform1f(flat_.textMode, 0.0f);
    SetBlend(b.key.blend);
    gl::DepthMask(b.key.depthWrite ? GL_TRUE : GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    DrawFlat(flatVertices_, flatIndices_, shadowTexture_, Vec4(1, 1, 0, 0));
    // Instances are counted here, while DrawFlat counts the single draw call and its triangles.
    stats_->instances += static_cast<int64_t>(b.instances.size());
}

// Uploads and draws one triangle list. The caller must have bound flat_ and set its matrix, text
// mode, blending and depth state; this sets just the uv transform and texture. Empty input returns
// before touching GL, so flushing nothing is free.
void GLDevice::DrawFlat(const std::vector<LineVertex>& vertices, const std::vector<uint32_t>& indices,
                        unsigned texture, const Vec4& uvTransform) {
    if (indices.empty()) return;
    gl::Uniform4f(flat_.uvTransform, uvTransform.x, uvTransform.y, uvTransform.z, uvTransform.w);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::BindVertexArray(flatVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)), vertices.data(),
                   GL_STREAM_DRAW);
    // Goes to flatIbo_ through the vertex array bound above; without that binding the upload would
    // miss it.
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STREAM_DRAW);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    gl::BindVertexArray(0);
    ++stats_->drawCalls;
    stats_->triangles += static_cast<int64_t>(indices.size() / 3);
}

// Draws the queue's lines first, then its text labels, with the depth test still on but depth
// writes off, so nearer solid pieces hide them while they do not hide one another through the
// depth buffer.
void GLDevice::DrawLinesAndLabels(RenderQueue& queue, const Mat4& viewProj) {
    gl::UseProgram(flat_.id);
    gl::UniformMatrix4fv(flat_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    gl::Uniform1i(flat_.texture, 0);
    gl::Uniform1f(flat_.textMode, 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    for (const LineBatch& b : queue.lines()) {
        SetBlend(b.blend);
        DrawFlat(b.vertices, b.indices, TextureFor(b.texture.get()), b.uvTransform);
    }
    SetBlend(BlendMode::Alpha);
    for (const TextDraw& t : queue.texts()) {
        const TextMesh& label = *t.label;
        unsigned tex = TextTexture(label.id(), label.font, label.fontSize(), label.text(), label.outline, label.anchor % 3);
        if (!tex) continue;
        flatVertices_.clear();
        // Two triangles over the corners listed counter-clockwise from the bottom-left. The uvs
        // follow the same round, with v = 0 at the bottom to match the flip in UploadTexture.
        flatIndices_ = {0, 1, 2, 0, 2, 3};
        const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            flatVertices_.push_back({Vec3(t.model * Vec4(corners[i], 0, 1)), uvs[i], t.color});
        const Color& oc = label.outlineColor;
        gl::Uniform1f(flat_.textMode, 1.0f);
        gl::Uniform4f(flat_.outline, oc.r, oc.g, oc.b, oc.a);
        DrawFlat(flatVertices_, flatIndices_, tex, Vec4(1, 1, 0, 0));
        // Put back at once so that text mode applies to this label's draw alone.
        gl::Uniform1f(flat_.textMode, 0.0f);
    }
    gl::DepthMask(GL_TRUE);
}

// Draws the UI items in list order with the depth test off, so a later item covers an earlier one.
// Quads are gathered until the texture changes; reordering to save draw calls would change what
// lies on top.
void GLDevice::DrawUI() {
    Engine* e = Engine::CurrentOrNull();
    UISystem* ui = e ? e->FindSystem<UISystem>() : nullptr;
    if (!ui) return;
    ui->CollectDrawList(uiItems_);
    if (uiItems_.empty()) return;

    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
    gl::UseProgram(flat_.id);
    Mat4 vp = UICamera::projectionMatrix() * UICamera::viewMatrix();
    gl::UniformMatrix4fv(flat_.viewProj, 1, GL_FALSE, &vp[0][0]);
    gl::Uniform1i(flat_.texture, 0);
    gl::Uniform1f(flat_.textMode, 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);

    // Consecutive items on one texture share a draw call.
    unsigned batchTexture = 0;
    flatVertices_.clear();
    flatIndices_.clear();
    auto flush = [&] {
        DrawFlat(flatVertices_, flatIndices_, batchTexture, Vec4(1, 1, 0, 0));
        flatVertices_.clear();
        flatIndices_.clear();
    };
    // Appends the part of the item's quad between fractions f0..f1 (x, y in the
    // quad's own axes), textured with uv0..uv1.
    auto addQuad = [&](const UIDrawItem& item, Vec2 f0, Vec2 f1, Vec2 uv0, Vec2 uv1) {
        const Vec3& bl = item.corners[0];
        // Corner 3 gives the quad's x edge and corner 1 its y edge, both from corner 0. Points are
        // found along these edges, so rotated and skewed quads work as well.
        Vec3 ax = item.corners[3] - bl, ay = item.corners[1] - bl;
        auto at = [&](float fx, float fy) { return bl + ax * fx + ay * fy; };
        uint32_t base = static_cast<uint32_t>(flatVertices_.size());
        flatVertices_.push_back({at(f0.x, f0.y), {uv0.x, uv0.y}, item.color});
        flatVertices_.push_back({at(f0.x, f1.y), {uv0.x, uv1.y}, item.color});
        flatVertices_.push_back({at(f1.x, f1.y), {uv1.x, uv1.y}, item.color});
        flatVertices_.push_back({at(f1.x, f0.y), {uv1.x, uv0.y}, item.color});
        flatIndices_.insert(flatIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };

    for (const UIDrawItem& item : uiItems_) {
        if (item.color.a <= 0) continue;
        unsigned tex = white_;
        if (item.kind == UIDrawItem::Kind::Text) {
            const auto* text = dynamic_cast<const Text*>(item.graphic);
            if (!text || text->text().empty()) continue;
            float scale = item.canvas ? item.canvas->scaleFactor() : 1.0f;
            // The text is rendered at its size in screen pixels to stay sharp: size 20 at a canvas
            // scale of 1.5 gives 30. A tiny scale still gives at least 1.
            int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * scale)));
            int align = static_cast<int>(text->alignment) % 3;
            tex = TextTexture(text->id(), text->font(), px, text->text(), text->outline(), align);
            if (!tex) continue;
            // Each text is its own texture and its own draw, in text mode.
            flush();
            batchTexture = tex;
            const Color& oc = text->outlineColor;
            gl::Uniform1f(flat_.textMode, 1.0f);
            gl::Uniform4f(flat_.outline, oc.r, oc.g, oc.b, oc.a);
            addQuad(item, {0, 0}, {1, 1}, {0, 0}, {1, 1});
            flush();
            gl::Uniform1f(flat_.textMode, 0.0f);
            // No texture has the name 0, so the next sprite starts a batch of its own.
            batchTexture = 0;
            continue;
        }
        tex = TextureFor(item.sprite, false);
        // The pending quads belong to the old texture, and flush reads batchTexture when it runs,
        // so it must come before the assignment.
        if (tex != batchTexture) flush();
        batchTexture = tex;
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        const Vec4& uv = item.uv;
        if (image && image->type == Image::Type::Sliced && item.sprite && item.sprite->width > 0 &&
            item.sprite->height > 0 && image->rectTransform()) {
            // Nine slices: the border keeps its size in canvas units (one sprite pixel
            // each), the middle stretches.
            Vec2 size = image->rectTransform()->size();
            const Vec4& b = item.sprite->border;  // left, bottom, right, top
            if (size.x <= 0 || size.y <= 0) continue;
            // Shrinks the borders when they do not fit. Borders of 30 + 30 in a width of 100 keep
            // their size and cut at 0.3 and 0.7; in a width of 40 the factor is 40 / 60, both cuts
            // fall at 0.5 and the middle vanishes. The inner max avoids dividing by zero without a
            // border.
            float sx = std::min(1.0f, size.x / std::max(1.0f, b.x + b.z));
            float sy = std::min(1.0f, size.y / std::max(1.0f, b.y + b.w));
            float fx[4] = {0, b.x * sx / size.x, 1 - b.z * sx / size.x, 1};
            float fy[4] = {0, b.y * sy / size.y, 1 - b.w * sy / size.y, 1};
            float w = static_cast<float>(item.sprite->width), h = static_cast<float>(item.sprite->height);
            // The cuts in the picture use the unshrunk border: a squeezed border still shows its
            // whole strip, only smaller.
            float ux[4] = {0, b.x / w, 1 - b.z / w, 1};
            float uy[4] = {0, b.y / h, 1 - b.w / h, 1};
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi)
                    addQuad(item, {fx[xi], fy[yi]}, {fx[xi + 1], fy[yi + 1]}, {ux[xi], uy[yi]},
                            {ux[xi + 1], uy[yi + 1]});
        } else {
            addQuad(item, {0, 0}, {1, 1}, {uv.x, uv.y}, {uv.z, uv.w});
        }
    }
    // Draws the last batch, which no texture change has flushed.
    flush();
    gl::Enable(GL_DEPTH_TEST);
}

// Draws one frame into the back buffer; the statistics start from zero each time. With no camera
// the screen is cleared to black and the UI is still drawn.
void GLDevice::RenderFrame(RenderSystem& system) {
    stats_ = &system.stats();
    *stats_ = RenderStats();
    // Raised before anything is drawn, so labels used in this frame carry its number when
    // ForgetStaleLabels runs at the end.
    ++frame_;
    int w = Screen::width(), h = Screen::height();
    gl::Viewport(0, 0, w, h);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    // The view matrix mirrors z (see Camera), which turns counter-clockwise
    // triangles clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);

    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color::Black();
    gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDrawn_ = true;
    // The clear has happened by now, so without shaders the window shows the background colour
    // instead of leftovers.
    if (!EnsureReady()) return;

    if (cam) {
        system.BuildQueue(*cam, queue_);
        // Read right to left: world to camera space, then camera to clip space.
        Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        // The level's opaque pieces first, then a flush: software GL rasterises
        // them on its threads while the calling thread bins the figures (see
        // GLSkinnedDraw), which pays more than the ground that figures would
        // have hidden had they come first. Without figures nothing is split.
        skinned_.Upload(queue_);
        DrawBatches(queue_, vp, 0, 0);
        if (!queue_.skinned().empty()) gl::Flush();
        skinned_.Draw(queue_, vp, *stats_);
        DrawBatches(queue_, vp, 1, 2);
        DrawBatches(queue_, vp, 3, 3);
        DrawLinesAndLabels(queue_, vp);
    }
    DrawUI();
    ForgetStaleLabels(frame_);
    SetBlend(BlendMode::Opaque);
}

// Copies the back buffer into rgba, top row first. Call it after RenderFrame and before the swap,
// since a swap leaves the back buffer's contents undefined. On failure rgba is untouched, but
// width and height are already set.
bool GLDevice::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    width = Screen::width();
    height = Screen::height();
    if (width <= 0 || height <= 0) {
        error = "the window has no size";
        return false;
    }
    std::vector<uint8_t> bottomFirst(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // GL can hold several error flags and returns one per call, hence the loop.
    while (gl::GetError() != GL_NO_ERROR) {
    }  // only errors of the read itself count below
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    if (GLenum err = gl::GetError(); err != GL_NO_ERROR) {
        error = "reading the frame failed (GL error " + std::to_string(err) + ")";
        return false;
    }
    rgba.resize(bottomFirst.size());
    size_t row = static_cast<size_t>(width) * 4;
    // glReadPixels delivers the bottom row first, so the rows are turned over.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + row * static_cast<size_t>(y), bottomFirst.data() + row * static_cast<size_t>(height - 1 - y),
                    row);
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace ink
