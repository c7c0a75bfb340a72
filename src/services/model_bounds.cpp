/*
 * Maps a model name to its glTF file, measures the parts and answers count and size queries from a
 * cache by name. Both queries go through _sizes(), so the first one for a name does the file work.
 */
#include "services/model_bounds.h"

#include "engine/assets/asset_path.h"
#include "engine/assets/gltf_bounds.h"
#include "engine/core/files.h"
#include "engine/core/res_path.h"

namespace glim {

GltfModelBounds::GltfModelBounds(std::string root) : _root(std::move(root)) {}

const std::vector<std::array<double, 3>>& GltfModelBounds::_sizes(const std::string& model) const {
  auto it = _cache.find(model);
  if (it != _cache.end()) return it->second;
  std::vector<std::array<double, 3>> sizes;
  // The name goes into a path: only plain names are looked up.
  const bool plain = !model.empty() && model.find_first_of("/\\.") == std::string::npos;
  if (plain) {
    const std::string rel = "assets/models/" + model + "/" + model + "_1k.gltf";
    const auto file = eng::resolve_resource(_root.empty() ? eng::resource_root() : _root, rel);
    if (file && eng::file_exists(*file)) {
      const eng::ModelBounds b = eng::gltf_bounds(*file);
      if (b.ok) {
        for (const auto& part : b.parts) {
          const glm::vec3 s = part.box.size();
          sizes.push_back({double(s.x), double(s.y), double(s.z)});
        }
      }
    }
  }
  // References to unordered_map elements survive a rehash, so the returned list stays valid when
  // other models are added.
  return _cache.emplace(model, std::move(sizes)).first->second;
}

size_t GltfModelBounds::variant_count(const std::string& model) const {
  return _sizes(model).size();
}

std::array<double, 3> GltfModelBounds::variant_size(const std::string& model, size_t index) const {
  const auto& sizes = _sizes(model);
  if (sizes.empty()) return {0.0, 0.0, 0.0};
  // The index wraps: with 3 variants, index 7 gives 7 % 3 = 1. The empty list has already
  // returned, as a modulo by zero is undefined.
  return sizes[index % sizes.size()];
}

}  // namespace glim
