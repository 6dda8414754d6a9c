target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PointLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointMgr.cpp
)
