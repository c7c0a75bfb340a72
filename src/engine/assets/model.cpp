/*
 * Walks a model's flat node array, in which parent indices stand for the hierarchy, to compose
 * transforms, gather bounds and build a Node3D tree. The tree is built in one forward pass, so it
 * relies on parents being stored before their children, and it shares the model's meshes instead
 * of copying them.
 */
#include "engine/assets/model.h"

#include <cmath>

#include "engine/render/nodes.h"

namespace eng {

glm::vec3 euler_from_quat(const glm::quat& q) {
  // R = Ry(yaw) * Rx(pitch) * Rz(roll); glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push this sine slightly past 1, where asin would return NaN.
  const float sp = glm::clamp(-m[2][1], -1.0f, 1.0f);
  const float pitch = std::asin(sp);
  float yaw, roll;
  // Near the poles cos(pitch) approaches 0 and scales both arguments of each atan2 below, so their
  // ratio would be noise.
  if (std::abs(sp) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {pitch, yaw, roll};
}

glm::mat4 ModelScene::node_transform(int i) const {
  glm::mat4 m(1.0f);
  // An index outside the array ends the walk, giving identity for a bad i; guard ends it if parent
  // links form a cycle.
  for (int n = i, guard = 0; n >= 0 && size_t(n) < nodes.size() && guard <= int(nodes.size());
       ++guard) {
    m = nodes[size_t(n)].local * m;
    n = nodes[size_t(n)].parent;
  }
  return m;
}

Aabb ModelScene::bounds() const {
  Aabb box;
  for (size_t i = 0; i < nodes.size(); ++i) {
    int mi = nodes[i].mesh;
    if (mi < 0 || size_t(mi) >= meshes.size() || !meshes[size_t(mi)]) continue;
    box.merge(meshes[size_t(mi)]->aabb().transformed(node_transform(int(i))));
  }
  return box;
}

std::vector<int> ModelScene::mesh_nodes() const {
  std::vector<int> out;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].mesh >= 0) out.push_back(int(i));
  return out;
}

std::unique_ptr<Node3D> ModelScene::instantiate() const {
  // "models/fern.gltf" gives "fern"; without a slash, npos + 1 wraps to 0 and keeps the whole
  // path.
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  auto root = std::make_unique<Node3D>(stem);
  std::vector<Node3D*> made(nodes.size(), nullptr);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ModelNode& n = nodes[i];
    std::unique_ptr<Node3D> node;
    if (n.mesh >= 0 && size_t(n.mesh) < meshes.size()) {
      auto mi = std::make_unique<MeshInstance3D>(n.name);
      mi->mesh = meshes[size_t(n.mesh)];
      node = std::move(mi);
    } else {
      node = std::make_unique<Node3D>(n.name);
    }
    node->set_position(n.position);
    node->set_rotation(n.rotation);
    node->set_scale(n.scale);
    // Parents come before their children, so the parent is already made.
    Node3D* parent = (n.parent >= 0 && size_t(n.parent) < i) ? made[size_t(n.parent)] : root.get();
    made[i] = parent->add_child(std::move(node));
  }
  return root;
}

}  // namespace eng
