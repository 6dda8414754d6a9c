target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SoldierMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SodierView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KingItemView.cpp
)
