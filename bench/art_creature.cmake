glim_bench(bench_art_creature DEPS art engine_scene engine_platform
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/art_creature_bench.cpp)
