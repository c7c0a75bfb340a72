glim_bench(bench_life DEPS state SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/life_bench.cpp)
