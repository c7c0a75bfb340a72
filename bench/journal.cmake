glim_bench(bench_journal DEPS interface engine_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/journal_bench.cpp)
