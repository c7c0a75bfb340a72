glim_bench(bench_garden_methods DEPS garden engine_scene engine_ui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/garden_methods_bench.cpp)
