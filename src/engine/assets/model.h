#pragma once
// An imported model: its node hierarchy, meshes (one surface per glTF primitive) and materials.
// A model is parsed once and instantiated any number of times; the copies share its meshes,
// materials and textures.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"

namespace eng {

struct ModelNode {
  std::string name;
  int parent = -1;            // index into ModelScene::nodes; -1 for a root
  std::vector<int> children;  // in file order
  glm::mat4 local{1.0f};      // as authored (a matrix, or translation * rotation * scale)
  // The same transform in the form a Node3D takes (a matrix with shear loses the shear).
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // Euler angles: x pitch, y yaw, z roll
  glm::vec3 scale{1.0f};
  int mesh = -1;  // index into ModelScene::meshes
};

// A glTF material as imported. The standard material carries what the renderer draws; the
// textures it has no slot for are kept beside it.
struct ModelMaterial {
  std::string name;
  std::shared_ptr<StandardMaterial> material;
  TexturePtr metallic_roughness_texture;  // blue: metallic, green: roughness
  TexturePtr occlusion_texture;           // red: ambient occlusion
  TexturePtr emissive_texture;
};

struct ModelScene {
  std::string path;  // where it was loaded from
  // Depth first through the scene: parents before children, siblings in file order.
  std::vector<ModelNode> nodes;
  std::vector<int> roots;
  std::vector<MeshPtr> meshes;
  std::vector<std::string> mesh_names;
  std::vector<ModelMaterial> materials;
  std::vector<TexturePtr> textures;

  bool empty() const { return nodes.empty(); }
  // Transform of node i relative to the model's root (its ancestors' transforms, outermost left).
  glm::mat4 node_transform(int i) const;
  // Every mesh's bounds through its node transform, in model space.
  Aabb bounds() const;
  // Indices of the nodes that carry a mesh, in node order.
  std::vector<int> mesh_nodes() const;
  // A fresh node tree: a Node3D (named after the file) holding the model's root nodes; nodes with
  // a mesh are MeshInstance3D sharing this model's mesh.
  std::unique_ptr<Node3D> instantiate() const;
};

using ModelPtr = std::shared_ptr<const ModelScene>;

// Euler angles (x pitch, y yaw, z roll) of a rotation, for Node3D's yaw, then pitch, then roll.
glm::vec3 euler_from_quat(const glm::quat& q);

// glTF 2.0 import (.gltf with its buffers and images beside it or embedded, or .glb) into a
// ModelScene: the node hierarchy, one mesh per glTF mesh with one surface per primitive,
// standard materials from the metallic-roughness parameters and textures.
//
// Needs no GL context and touches no shared state, so it runs on loader threads; textures keep
// their decoded pixels until first drawn. Buffer and image files must lie inside the model's own
// folder (relative URIs without ".."); others are refused.
//
// glTF faces are counter-clockwise from outside and the engine's are clockwise, so every
// triangle's winding is turned around on import. Colours are converted from glTF's linear values
// to the display colours materials take.
//
// import_gltf: nullptr (and one log line) when the file is missing or is not a usable glTF
// document.
std::shared_ptr<ModelScene> import_gltf(const std::string& file);
// The same from a file's bytes (.gltf text or .glb); base_dir is where its relative files are;
// label names it in log lines and becomes the scene's path.
std::shared_ptr<ModelScene> import_gltf_from_memory(std::string_view bytes,
                                                    const std::string& base_dir,
                                                    const std::string& label);

}  // namespace eng
