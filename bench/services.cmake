glim_bench(bench_services DEPS services SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/services_bench.cpp)
# The clock of the tests' fakes.
target_include_directories(bench_services PRIVATE ${PROJECT_SOURCE_DIR}/tests)
