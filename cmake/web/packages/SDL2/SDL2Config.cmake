# SDL2 for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    IMPORTED_LOCATION "${_ink_web_prefix}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include/SDL2;${_ink_web_prefix}/include")
endif()
set(SDL2_FOUND TRUE)
