# Fuzz target for the rules that read the loosely shaped parts of the save data (daily
# quests, login, stats, story, events, wanted board, lures, traps, photos, moments).
file(GLOB econ_fuzz_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/state/*.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/core/*.cpp)
add_executable(econ_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/econ_fuzz.cpp ${econ_fuzz_sources})
target_include_directories(econ_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(econ_fuzz PRIVATE GLIM_ROOT_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(econ_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1)
target_link_options(econ_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(econ_fuzz PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
