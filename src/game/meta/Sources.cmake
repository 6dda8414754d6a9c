target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ShopItemInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignDate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskMgr.cpp
)
