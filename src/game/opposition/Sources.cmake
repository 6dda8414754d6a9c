target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DoorItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimCallBack1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimCallBack.cpp
)
