glim_bench(bench_canvas DEPS engine_canvas engine_text engine_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/canvas_bench.cpp)
