#pragma once
// The size of a glTF model without loading its meshes or a GL context: the POSITION accessors'
// min/max through the node transforms of the default scene. Only reads the .gltf JSON (a .glb's
// JSON chunk), so game rules can ask for a model's size headless.
#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace eng {

struct ModelBounds {
  bool ok = false;           // false: file missing, unreadable or without positions
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 size() const { return ok ? max - min : glm::vec3(0.0f); }
};

ModelBounds gltf_bounds(const std::string& path);
// The same from the JSON text of a .gltf (tests, tools).
ModelBounds gltf_bounds_from_json(std::string_view json_text);

}  // namespace eng
