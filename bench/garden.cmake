glim_bench(bench_garden DEPS garden engine_scene
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/garden_bench.cpp)
