# The shared crowd workload on our physics layer (see the source's header).
add_executable(bench_crowd ${CMAKE_CURRENT_LIST_DIR}/crowd/CrowdBench.cpp)
target_link_libraries(bench_crowd PRIVATE engine_physics benchmark::benchmark)
