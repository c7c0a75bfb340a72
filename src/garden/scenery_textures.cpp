#include "garden/scenery_textures.h"

#include "engine/assets/resource_loader.h"

namespace glim {

std::string SceneryTextures::path_of(std::string_view name) {
  const std::string n(name);
  auto& loader = eng::ResourceLoader::get();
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
