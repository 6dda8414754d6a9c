target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MsgArg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MsgReceiver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Send.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameStateMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadSceneMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Launch.cpp
)
