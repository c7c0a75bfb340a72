# Fuzz target for model files: the headless bounds reader and the glTF importer (text and .glb).
file(GLOB assets_fuzz_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/engine/core/*.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/scene/*.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/render/*.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/assets/*.cpp)
add_executable(assets_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/assets_fuzz.cpp ${assets_fuzz_sources})
target_include_directories(assets_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_include_directories(assets_fuzz SYSTEM PRIVATE /usr/include/stb)
target_compile_definitions(assets_fuzz PRIVATE GLIM_ROOT_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(assets_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1)
target_link_options(assets_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(assets_fuzz PRIVATE nlohmann_json::nlohmann_json Threads::Threads PkgConfig::GLES)
