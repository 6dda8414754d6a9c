# A stress battle on the real game code, booted headless (see the source's header).
# Bullet's headers are needed only to count its allocations.
if(TARGET inklegion_app)
  find_package(Bullet MODULE REQUIRED)
  add_executable(bench_battle ${CMAKE_CURRENT_LIST_DIR}/battle/BattleBench.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/physics/AllocationCounter.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/common/AllocationCounter.cpp)
  target_include_directories(bench_battle SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(bench_battle PRIVATE inklegion_app ${BULLET_LIBRARIES} benchmark::benchmark)
  target_compile_definitions(bench_battle PRIVATE INK_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
endif()
