# The browser build's toolchain: Emscripten's, plus what its clang 14 and libc++ 13
# need for this code base. scripts/web passes it to emcmake.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# <coroutine> shim (libc++ 13 has only <experimental/coroutine>); exceptions are
# off by default in Emscripten; symmetric transfer between routines needs real
# tail calls, or long chains of finished sub-routines grow the stack.
set(_ink_web_flags "-fexceptions -mtail-call -isystem ${CMAKE_CURRENT_LIST_DIR}/include -Wno-deprecated-experimental-coroutine")
set(CMAKE_CXX_FLAGS_INIT "${_ink_web_flags}")
set(CMAKE_C_FLAGS_INIT "-mtail-call")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -mtail-call")
