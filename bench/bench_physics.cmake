# One physics step with events for crowds of 250 .. 2,000 soldiers, and the
# navigation mesh build of a level (see the sources' headers).
add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/physics/PhysicsBench.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/physics/NavBuildBench.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/physics/AllocationCounter.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/common/AllocationCounter.cpp)
target_link_libraries(bench_physics PRIVATE engine_physics engine_nav benchmark::benchmark)

# A level load of the whole game (see the source's header).
if(TARGET inklegion_app)
  add_executable(bench_level ${CMAKE_CURRENT_LIST_DIR}/physics/LevelLoadBench.cpp)
  target_link_libraries(bench_level PRIVATE inklegion_app benchmark::benchmark)
  target_compile_definitions(bench_level PRIVATE INK_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
endif()
