# SDL2_mixer for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
    IMPORTED_LOCATION "${_ink_web_prefix}/lib/libSDL2_mixer.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include/SDL2")
endif()
set(SDL2_mixer_FOUND TRUE)
