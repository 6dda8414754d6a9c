target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CurrencyMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GradeMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScoreMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsMgr.cpp
)
