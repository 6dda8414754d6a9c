add_executable(bench_framework ${CMAKE_CURRENT_LIST_DIR}/framework/FrameworkBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/common/AllocationCounter.cpp)
target_link_libraries(bench_framework PRIVATE game benchmark::benchmark)
