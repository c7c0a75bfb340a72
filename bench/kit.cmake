glim_bench(bench_kit DEPS interface engine_render engine_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kit_bench.cpp)
