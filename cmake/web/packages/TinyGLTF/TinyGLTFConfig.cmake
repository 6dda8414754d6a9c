# TinyGLTF for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET TinyGLTF::TinyGLTF)
  # Header only here: the game's web folder compiles the implementation once.
  add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
  set_target_properties(TinyGLTF::TinyGLTF PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include")
endif()
set(TinyGLTF_FOUND TRUE)
