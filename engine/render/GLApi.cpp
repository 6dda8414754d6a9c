/*
 * Gives each name in INK_GL_FUNCTIONS its storage as a pointer and fills the table in Load, which
 * needs a current context and must succeed before other code calls through it. On Emscripten the
 * pointers take the linked functions instead of SDL lookups.
 */
#include "engine/render/GLApi.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#endif

namespace ink::gl {

#define INK_GL_DEFINE(type, name) type name = nullptr;
INK_GL_FUNCTIONS(INK_GL_DEFINE)
#undef INK_GL_DEFINE

namespace {
bool g_es = false;
}

bool Load(std::string& error) {
#ifdef __EMSCRIPTEN__
    // WebGL's entry points are linked in: a pointer from SDL_GL_GetProcAddress to
    // one with a 64-bit argument (glClientWaitSync) traps with a signature mismatch.
    (void)error;
#define INK_GL_LINKED(type, name) name = reinterpret_cast<type>(&::gl##name);
    INK_GL_FUNCTIONS(INK_GL_LINKED)
#undef INK_GL_LINKED
    return true;
#endif
// The return sits inside the macro, so the first failed lookup ends Load; on a first call the
// names listed after it are still null.
#define INK_GL_LOAD(type, name)                                                    \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
    if (!name) {                                                                   \
        error = "the OpenGL driver lacks gl" #name;                                \
        return false;                                                              \
    }
    INK_GL_FUNCTIONS(INK_GL_LOAD)
#undef INK_GL_LOAD
    return true;
}

void MakeStaticMesh(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices, unsigned& vao,
                    unsigned& vbo, unsigned& ibo) {
    GenVertexArrays(1, &vao);
    GenBuffers(1, &vbo);
    GenBuffers(1, &ibo);
    // The index buffer binding is recorded in the bound vertex array, so this has to precede
    // binding ibo.
    BindVertexArray(vao);
    BindBuffer(GL_ARRAY_BUFFER, vbo);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
}

// GL ignores the name 0, so zeroing the names makes a repeated call harmless.
void DeleteStaticMesh(unsigned& vao, unsigned& vbo, unsigned& ibo) {
    DeleteVertexArrays(1, &vao);
    DeleteBuffers(1, &vbo);
    DeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
}

bool IsEs() { return g_es; }
void SetEs(bool es) { g_es = es; }

}  // namespace ink::gl
