glim_bench(bench_art_geometry DEPS art engine_platform
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/art_geometry_bench.cpp)
