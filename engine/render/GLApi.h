/*
 * Keeps one list of GL functions as a macro and expands it to declare a typed pointer for each in
 * ink::gl; GLApi.cpp expands the same list to define and to load them. Callers write
 * gl::Clear(...) and the like, which goes through the pointer. Load has to succeed with a context
 * current before the first such call, since until then the pointers are null. SetEs records the
 * kind of context, and the shader builder reads it back through IsEs. The two mesh helpers pair
 * up: what one creates, the other deletes.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time through SDL once
// a context exists (desktop GL 3.3 core or GLES 3.0: the same names serve both).
// Only the GL device and the window include this file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glcorearb.h>

// Each entry is a pointer type from glcorearb.h and a function name without its gl prefix; X
// decides what an entry turns into. For example, X(PFNGLCLEARPROC, Clear) becomes an extern
// pointer named Clear in this header and a lookup of "glClear" in Load. One new line is enough to
// declare, define and load a function, but Load then fails wherever the driver lacks it, so an
// optional function does not belong here. The backslashes must run unbroken up to the last entry.
#define INK_GL_FUNCTIONS(X)                                         \
    X(PFNGLGETSTRINGPROC, GetString)                                \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                            \
    X(PFNGLGETERRORPROC, GetError)                                  \
    X(PFNGLVIEWPORTPROC, Viewport)                                  \
    X(PFNGLCLEARCOLORPROC, ClearColor)                              \
    X(PFNGLCLEARPROC, Clear)                                        \
    X(PFNGLENABLEPROC, Enable)                                      \
    X(PFNGLDISABLEPROC, Disable)                                    \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                \
    X(PFNGLCULLFACEPROC, CullFace)                                  \
    X(PFNGLFRONTFACEPROC, FrontFace)                                \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                        \
    X(PFNGLCREATESHADERPROC, CreateShader)                          \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                          \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                        \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                            \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                  \
    X(PFNGLDELETESHADERPROC, DeleteShader)                          \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                        \
    X(PFNGLATTACHSHADERPROC, AttachShader)                          \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)              \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                            \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                          \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                        \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                              \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)              \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                              \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                    \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                    \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)              \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                              \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                              \
    X(PFNGLBUFFERDATAPROC, BufferData)                              \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                        \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)    \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)            \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)            \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                          \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)        \
    X(PFNGLGENTEXTURESPROC, GenTextures)                            \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                            \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                              \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                        \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                      \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                            \
    X(PFNGLREADPIXELSPROC, ReadPixels)                              \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                              \
    X(PFNGLFINISHPROC, Finish)                                      \
    X(PFNGLFLUSHPROC, Flush)                                        \
    X(PFNGLFENCESYNCPROC, FenceSync)                                \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                      \
    X(PFNGLDELETESYNCPROC, DeleteSync)

namespace ink::gl {

// The short names need the namespace: it keeps words such as Enable, Clear and Finish from
// clashing with other code. These are declarations without storage, so several source files can
// include the header and still share one set of pointers.
#define INK_GL_DECLARE(type, name) extern type name;
INK_GL_FUNCTIONS(INK_GL_DECLARE)
#undef INK_GL_DECLARE

// Loads every entry point from the current context. False, naming the first
// missing function, when the driver lacks one.
bool Load(std::string& error);

// A vertex array over new static vertex and index buffers, left bound so that the
// caller describes its attributes; and its deletion.
void MakeStaticMesh(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices, unsigned& vao,
                    unsigned& vbo, unsigned& ibo);
// Takes the three names by reference and leaves them 0, so the caller's copies cannot go on naming
// deleted objects.
void DeleteStaticMesh(unsigned& vao, unsigned& vbo, unsigned& ibo);

// Whether the current context is OpenGL ES (shaders get the ES header then).
bool IsEs();
// Call this before shaders are built: their version header is chosen from the flag at that moment,
// and programs already linked do not change. Until it is called the flag stands for desktop GL.
void SetEs(bool es);

}  // namespace ink::gl
