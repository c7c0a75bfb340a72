// Does: the one wood material of the desk top ("shaders/desk_wood" with its grain and normal
//   textures), shared by the desk scene and the room.
// Does not: build the desk itself, or fail when the textures are missing (the program then
//   draws a plain, flat surface).
// Needs: the main thread; the material is made on the first call and kept for the run.
#pragma once

#include "engine/render/material.h"

namespace glim {

class DeskNodes {
 public:
  static constexpr const char* GRAIN_TEX =
      "assets/textures/wood_table_001/wood_table_001_diff_1k.png";
  static constexpr const char* NORMAL_TEX =
      "assets/textures/wood_table_001/wood_table_001_nor_gl_1k.png";

  [[nodiscard]] static eng::ShaderMaterialPtr wood_material();
};

}  // namespace glim
