#include "engine/render/GLApi.h"

#include <SDL.h>

namespace ink::gl {

#define INK_GL_DEFINE(type, name) type name = nullptr;
INK_GL_FUNCTIONS(INK_GL_DEFINE)
#undef INK_GL_DEFINE

namespace {
bool g_es = false;
}

bool Load(std::string& error) {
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
