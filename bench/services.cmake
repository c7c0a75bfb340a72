glim_bench(bench_services DEPS services SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/services_bench.cpp)
