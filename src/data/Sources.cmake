target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocalSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalAssetMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/D2TableMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RefBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RefDataMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadConfig.cpp
)
target_link_libraries(game PUBLIC engine_store)
