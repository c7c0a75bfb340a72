glim_bench(bench_texts DEPS services SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texts_bench.cpp)
