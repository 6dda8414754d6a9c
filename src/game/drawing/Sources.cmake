target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawRangeContrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinePointItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MsPaint.cpp
)
