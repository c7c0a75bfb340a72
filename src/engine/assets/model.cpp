#include "engine/assets/model.h"

#include "engine/render/nodes.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

glm::mat4 ModelNode::local() const {
  return glm::translate(glm::mat4(1.0f), translation) * glm::toMat4(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

glm::mat4 ModelScene::node_transform(int i) const {
  glm::mat4 m(1.0f);
  while (i >= 0 && i < int(nodes.size())) {
    m = nodes[size_t(i)].local() * m;
    i = nodes[size_t(i)].parent;
  }
  return m;
}

Aabb ModelScene::bounds() const {
  Aabb b;
  for (int i = 0; i < int(nodes.size()); ++i) {
    int mi = nodes[size_t(i)].mesh;
    if (mi >= 0 && mi < int(meshes.size()) && meshes[size_t(mi)]) b.merge(meshes[size_t(mi)]->aabb().transformed(node_transform(i)));
  }
  return b;
}

glm::vec3 euler_from_quat(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::toMat4(q), y, x, z);
  return {x, y, z};
}

std::unique_ptr<Node3D> ModelScene::instantiate() const {
  auto root = std::make_unique<Node3D>(path);
  std::vector<Node3D*> made(nodes.size(), nullptr);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ModelNode& n = nodes[i];
    std::unique_ptr<Node3D> node;
    if (n.mesh >= 0 && n.mesh < int(meshes.size())) node = std::make_unique<MeshInstance3D>(meshes[size_t(n.mesh)]);
    else node = std::make_unique<Node3D>();
    node->set_name(n.name);
    node->set_position(n.translation);
    node->set_rotation(euler_from_quat(n.rotation));
    node->set_scale(n.scale);
    Node3D* parent = n.parent >= 0 && n.parent < int(i) ? made[size_t(n.parent)] : root.get();
    made[i] = parent->add_child(std::move(node));
  }
  return root;
}

}  // namespace eng
