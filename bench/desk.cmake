glim_bench(bench_desk DEPS desk engine_render engine_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desk_bench.cpp)
