glim_bench(bench_state DEPS state SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/state_bench.cpp)
