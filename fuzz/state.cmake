# Fuzz target for the save loader: the game model and the engine core are compiled into
# it with coverage and the sanitizers, so the fuzzer sees inside them. libFuzzer needs clang.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "state_fuzz: skipped, libFuzzer needs clang (set CMAKE_CXX_COMPILER=clang++)")
  return()
endif()
file(GLOB state_fuzz_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/state/*.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/core/*.cpp)
add_executable(state_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/state_fuzz.cpp ${state_fuzz_sources})
target_include_directories(state_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(state_fuzz PRIVATE GLIM_ROOT_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(state_fuzz PRIVATE
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1)
target_link_options(state_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(state_fuzz PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
