#pragma once
// An imported model: its node hierarchy, meshes (with their surfaces and materials) and bounds.
// One model can be instantiated any number of times; the copies share meshes and materials.
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/node3d.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct ModelNode {
  std::string name;
  int parent = -1;                 // index into ModelScene::nodes, -1 for a root
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  int mesh = -1;                   // index into ModelScene::meshes
  glm::mat4 local() const;
};

struct ModelScene {
  std::string path;
  // Depth first, parents before children, siblings in file order.
  std::vector<ModelNode> nodes;
  std::vector<MeshPtr> meshes;
  std::vector<MaterialPtr> materials;

  bool empty() const { return nodes.empty(); }
  // Transform of node i relative to the model's root (product of its ancestors' transforms).
  glm::mat4 node_transform(int i) const;
  // Bounds of every mesh through its node transform, in model space.
  Aabb bounds() const;
  // A fresh node tree: a root Node3D holding the model's root nodes; mesh nodes are
  // MeshInstance3D. Rotations become the nodes' Euler angles (yaw, then pitch, then roll).
  std::unique_ptr<Node3D> instantiate() const;
};

using ModelPtr = std::shared_ptr<const ModelScene>;

// Loads a .gltf (with its .bin and images) or .glb file. nullptr (and a log line) on failure.
// Safe to call off the main thread: it only parses and decodes, GPU uploads happen on first draw.
ModelPtr import_gltf(const std::string& path);

// Euler angles (x pitch, y yaw, z roll) of a rotation, composed yaw, then pitch, then roll.
glm::vec3 euler_from_quat(const glm::quat& q);

}  // namespace eng
