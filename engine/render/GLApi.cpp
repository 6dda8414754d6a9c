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

bool IsEs() { return g_es; }
void SetEs(bool es) { g_es = es; }

}  // namespace ink::gl
