glim_bench(bench_assets DEPS engine_assets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets_bench.cpp)
