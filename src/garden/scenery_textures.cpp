/*
 * Turns scenery names into paths and textures, probing the resource loader first so that a missing
 * picture ends as null; noise makes its picture instead.
 */
#include "garden/scenery_textures.h"

#include "engine/assets/resource_loader.h"
#include "engine/render/image_gen.h"

namespace glim {

std::string SceneryTextures::path_of(std::string_view name) {
  const std::string n(name);
  auto& loader = eng::ResourceLoader::get();
  // The first suffix that exists wins, so a folder with both pictures gives "_diff_1k.jpg".
  for (const char* suffix : {"_diff_1k.jpg", "_diffuse_1k.jpg"}) {
    std::string p = "assets/textures/" + n + "/" + n + suffix;
    if (loader.exists(p)) return p;
  }
  return "";
}

eng::TexturePtr SceneryTextures::by_name(std::string_view name) {
  std::string p = path_of(name);
  return p.empty() ? nullptr : by_path(p);
}

eng::TexturePtr SceneryTextures::by_path(std::string_view path) {
  auto& loader = eng::ResourceLoader::get();
  if (!loader.exists(path)) return nullptr;
  return loader.texture(path);
}

}  // namespace glim

namespace glim {

// Nothing is cached here: a repeated seed builds another texture.
eng::TexturePtr SceneryTextures::noise(uint32_t seed) {
  eng::NoiseParams p;
  p.seed = seed;
  p.frequency = 0.03f;
  return eng::Texture::from_image(eng::noise_image(128, 128, p));
}

}  // namespace glim
