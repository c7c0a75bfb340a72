glim_bench(bench_core DEPS engine_scene engine_audio engine_core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cpp)
