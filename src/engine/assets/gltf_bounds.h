#pragma once
// The bounds of a glTF model read from the file alone: no GL, no meshes built, no images
// decoded. Each mesh's box comes from the min/max its POSITION accessors declare (the
// positions themselves are read only where a file leaves those out), carried through the node
// transforms. Rule code measures a model's footprint with this (through a seam), headless:
//
//   auto file = resolve_resource(game_root, "assets/models/fern_02/fern_02_1k.gltf");  //
//   asset_path.h ModelBounds b = file ? gltf_bounds(*file) : ModelBounds{}; glm::vec3 size =
//   b.parts.empty() ? glm::vec3(0) : b.parts[v % b.parts.size()].box.size();
//
// The parts line up with the mesh nodes ModelScene::mesh_nodes() lists after import, so a part
// index is a variant index. Reading a file costs tens of microseconds; callers that ask often
// keep the answer.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/aabb.h"
#include "engine/core/math.h"

namespace eng {

// The box type of the bounds.
using Box3 = Aabb;

// One node of the model's scene that carries a mesh.
struct ModelPartBounds {
  std::string name;           // the node's name ("" when it has none)
  int mesh = -1;              // the glTF mesh index
  glm::mat4 transform{1.0f};  // the node's transform relative to the scene root
  Box3 local;                 // the mesh's own box (empty when no positions could be read)
  Box3 box;                   // local moved by transform
};

struct ModelBounds {
  bool ok = false;  // the file was read and is a glTF document
  Box3 box;         // every part's box together
  // One entry per node with a mesh, depth first through the scene: a parent before its
  // children, siblings in order (the order the importer builds its mesh nodes in).
  std::vector<ModelPartBounds> parts;

  glm::vec3 size() const { return box.size(); }
};

// Reads a .gltf or .glb file (buffers are read only when positions must be). A missing or
// malformed file gives ok = false and one log line.
ModelBounds gltf_bounds(const std::string& file);
// The same from a file's bytes (.gltf text or .glb); base_dir is where its relative buffer
// files are.
ModelBounds gltf_bounds_from_text(std::string_view bytes, const std::string& base_dir,
                                  std::string_view label = "");
// A .gltf document's text whose buffers, if any are needed, are embedded.
inline ModelBounds gltf_bounds_from_json(std::string_view json_text) {
  return gltf_bounds_from_text(json_text, ".");
}

// A glTF node's local transform from its translation, rotation and scale: T * R * S.
glm::mat4 gltf_node_matrix(const glm::vec3& t, const glm::quat& r, const glm::vec3& s);

}  // namespace eng
