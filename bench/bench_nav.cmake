add_executable(bench_nav ${CMAKE_CURRENT_LIST_DIR}/nav/NavBench.cpp)
target_link_libraries(bench_nav PRIVATE engine_nav benchmark::benchmark)
