// Does: finds a scenery texture by its folder name, "assets/textures/<n>/<n>_diff_1k.jpg" or,
//   when that file does not exist, "<n>_diffuse_1k.jpg"; and loads a texture by its full path.
// Does not: report a missing picture as an error: callers fall back to a plain colour.
// Needs: the main thread (the resource loader's cache).
#pragma once

#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace glim {

class SceneryTextures {
 public:
  // The texture of a folder, or null when neither file exists.
  [[nodiscard]] static eng::TexturePtr by_name(std::string_view name);
  // The resource path by_name() would read ("" when neither exists).
  [[nodiscard]] static std::string path_of(std::string_view name);
  // A texture by resource path, null when missing.
  [[nodiscard]] static eng::TexturePtr by_path(std::string_view path);
  // A tileable 128 x 128 smooth noise of frequency 0.03 (water ripples, patch rims).
  [[nodiscard]] static eng::TexturePtr noise(uint32_t seed);
};

}  // namespace glim
