glim_bench(bench_render DEPS engine_render engine_platform engine_scene engine_core
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp)
glim_bench(bench_peer_scene DEPS engine_render engine_platform engine_scene engine_core
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/peer_scene_bench.cpp)
