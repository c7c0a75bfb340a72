glim_bench(bench_econ DEPS state SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/econ_bench.cpp)
