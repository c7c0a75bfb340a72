#include "art/desk_nodes.h"

#include "engine/assets/resource_loader.h"

namespace glim {

eng::ShaderMaterialPtr DeskNodes::wood_material() {
  static const eng::ShaderMaterialPtr wood = [] {
    auto m = std::make_shared<eng::ShaderMaterial>("desk_wood");
    eng::ResourceLoader& rl = eng::ResourceLoader::get();
    // A missing picture leaves the parameter unset: the program reads a white texel.
    if (rl.exists(GRAIN_TEX))
      if (eng::TexturePtr t = rl.texture(GRAIN_TEX)) m->set_param("grain_tex", t);
    eng::TexturePtr normals = rl.exists(NORMAL_TEX) ? rl.texture(NORMAL_TEX) : nullptr;
    if (normals)
      m->set_param("normal_tex", normals);
    else
      m->set_param("normal_strength", 0.0f);  // a white texel is no flat normal
    return m;
  }();
  return wood;
}

}  // namespace glim
