glim_bench(bench_garden_photo DEPS garden engine_scene
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/garden_photo_bench.cpp)
