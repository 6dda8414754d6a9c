target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EnemyMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoorItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BossItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimCallBack1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimCallBack.cpp
)
