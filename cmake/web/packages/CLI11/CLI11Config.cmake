# CLI11 for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include")
endif()
set(CLI11_FOUND TRUE)
