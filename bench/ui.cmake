glim_bench(bench_ui DEPS engine_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp)
