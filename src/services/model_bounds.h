// Does: the game rules' model-size seam on the game's asset models
//       ("assets/models/<name>/<name>_1k.gltf" under the resource root): the number of mesh
//       variants and each variant's size, read from the file alone (no GL) and kept per model.
// Does not: build meshes or load textures; look a model up again after a miss.
// Needs: the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/seams.h"

namespace glim {

class GltfModelBounds : public ModelBounds {
 public:
  static constexpr const char* PATH = "assets/models/%s/%s_1k.gltf";

  // root: the resource root the model files are found under; "" for the engine's.
  explicit GltfModelBounds(std::string root = "");

  size_t variant_count(const std::string& model) const override;
  std::array<double, 3> variant_size(const std::string& model, size_t index) const override;

 private:
  const std::vector<std::array<double, 3>>& _sizes(const std::string& model) const;

  std::string _root;
  mutable std::unordered_map<std::string, std::vector<std::array<double, 3>>> _cache;
};

}  // namespace glim
