# nlohmann_json for the browser build, from the prefix scripts/web fills.
get_filename_component(_ink_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_ink_web_prefix}/include")
endif()
set(nlohmann_json_FOUND TRUE)
