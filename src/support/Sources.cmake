target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DelayProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeDelayProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeDelayCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyBezier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundCueMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayFxProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlickerProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Adapt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupportComponents.cpp
)
target_link_libraries(game PUBLIC engine_audio engine_ui engine_render engine_physics)
