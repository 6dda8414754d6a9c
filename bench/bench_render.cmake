# Rendering: the synthetic battle scene, its frame-time benchmark and a demo
# runner that shows it in a window or writes a screenshot.
add_library(render_synthetic STATIC render/SyntheticScene.cpp)
target_link_libraries(render_synthetic PUBLIC engine_render engine_ui)
target_compile_definitions(render_synthetic PUBLIC INK_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")

add_executable(bench_render render/RenderBench.cpp)
target_link_libraries(bench_render PRIVATE render_synthetic benchmark::benchmark)

add_executable(render_demo render/RenderDemo.cpp)
target_link_libraries(render_demo PRIVATE render_synthetic)
