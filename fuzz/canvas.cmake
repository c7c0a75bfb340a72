# Fuzz target for text layout, case mapping, polygon filling and draw-list recording (no GL).
file(GLOB canvas_fuzz_core CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/core/*.cpp)
file(GLOB canvas_fuzz_text CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/text/*.cpp)
set(canvas_fuzz_canvas
  ${PROJECT_SOURCE_DIR}/src/engine/canvas/canvas.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/canvas/canvas_image.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/canvas/canvas_material.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/canvas/draw_list.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/canvas/triangulate.cpp)
add_executable(canvas_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/canvas_fuzz.cpp ${canvas_fuzz_core} ${canvas_fuzz_text} ${canvas_fuzz_canvas})
target_include_directories(canvas_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(canvas_fuzz PRIVATE GLIM_ROOT_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(canvas_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1)
target_link_options(canvas_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(canvas_fuzz PRIVATE nlohmann_json::nlohmann_json Threads::Threads PkgConfig::FREETYPE PkgConfig::HARFBUZZ)
