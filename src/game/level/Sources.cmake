target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LevelInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HouseMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraMovement.cpp
)
