# Resident memory of the game in a window over a long run (see the source's header).
if(TARGET inklegion_app)
  add_executable(bench_window_memory ${CMAKE_CURRENT_LIST_DIR}/window/WindowMemoryBench.cpp)
  target_link_libraries(bench_window_memory PRIVATE inklegion_app benchmark::benchmark)
  target_compile_definitions(bench_window_memory PRIVATE INK_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
endif()
