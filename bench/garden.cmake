glim_bench(bench_garden DEPS garden engine_scene
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/garden_bench.cpp)
# The tests' stand-in models, so the scenery is timed with every model present too.
target_include_directories(bench_garden PRIVATE ${PROJECT_SOURCE_DIR}/tests)
