# Cost of the animation stage for a large army of animated characters.
add_executable(bench_animator ${CMAKE_CURRENT_LIST_DIR}/AnimatorBench.cpp)
target_link_libraries(bench_animator PRIVATE engine_anim benchmark::benchmark benchmark::benchmark_main)
