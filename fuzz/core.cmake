# Fuzz target for the engine core's text formats: JSON, ini settings, Base64, UTF-8.
file(GLOB core_fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/core/*.cpp)
add_executable(core_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/core_fuzz.cpp ${core_fuzz_sources})
target_include_directories(core_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(core_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1)
target_link_options(core_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(core_fuzz PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
