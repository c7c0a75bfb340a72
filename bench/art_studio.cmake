glim_bench(bench_art_studio DEPS art engine_scene engine_platform
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/art_studio_bench.cpp)
