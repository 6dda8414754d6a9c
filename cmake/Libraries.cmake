# Libraries from Debian that do not ship usable CMake config packages.

# tweeny is header only; we use its easing functors.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(ink_tweeny INTERFACE)
target_include_directories(ink_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
