glim_bench(bench_art_icon DEPS art SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/art_icon_bench.cpp)
