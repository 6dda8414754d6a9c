# Cost of the tween stage with many live tweens (a large army popping in).
add_executable(bench_tween ${CMAKE_CURRENT_LIST_DIR}/TweenBench.cpp)
target_link_libraries(bench_tween PRIVATE engine_tween benchmark::benchmark benchmark::benchmark_main)
