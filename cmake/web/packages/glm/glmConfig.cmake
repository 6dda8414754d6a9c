# glm for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include")
endif()
set(glm_FOUND TRUE)
