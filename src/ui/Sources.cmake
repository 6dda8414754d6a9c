target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WindowInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIRootTwoD.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/LoadingWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/BattleWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/GameOverWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/ShopSignList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/ShopItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/ShopWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/SignDayView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/SignWindow.cpp
)
