glim_bench(bench_desk_card DEPS desk engine_render engine_canvas engine_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desk_card_bench.cpp)
