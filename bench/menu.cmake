glim_bench(bench_menu DEPS interface engine_render engine_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/menu_bench.cpp)
