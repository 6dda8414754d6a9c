# A stress battle on the real game code, booted headless (see the source's header).
if(TARGET inklegion_app)
  add_executable(bench_battle ${CMAKE_CURRENT_LIST_DIR}/battle/BattleBench.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/physics/AllocationCounter.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/common/AllocationCounter.cpp)
  target_link_libraries(bench_battle PRIVATE inklegion_app benchmark::benchmark)
  target_compile_definitions(bench_battle PRIVATE INK_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
endif()
