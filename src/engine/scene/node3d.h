// Node3D: a node with a place in 3D space.
//
// Local transform = translate(position) * Ry(yaw) * Rx(pitch) * Rz(roll) * scale, with
// rotation = (pitch x, yaw y, roll z) in radians: yaw is applied first, then pitch, then
// roll. The global transform chains through the nearest Node3D ancestors (plain nodes
// in between pass it on unchanged). Transforms are computed lazily and cached.
#pragma once

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

namespace eng {

class Node3D : public Node {
 public:
  explicit Node3D(std::string name = "");

  const glm::vec3& position() const { return _position; }
  void set_position(const glm::vec3& p);
  // Euler angles in radians: x pitch, y yaw, z roll.
  const glm::vec3& rotation() const { return _rotation; }
  void set_rotation(const glm::vec3& r);
  const glm::vec3& scale() const { return _scale; }
  void set_scale(const glm::vec3& s);
  void set_scale(float uniform) { set_scale(glm::vec3(uniform)); }

  const glm::mat4& transform() const;
  const glm::mat4& global_transform() const;
  glm::vec3 global_position() const { return glm::vec3(global_transform()[3]); }
  // Moves the node so that its global position becomes p.
  void set_global_position(const glm::vec3& p);
  // Transform of the parent space (identity without a Node3D ancestor).
  glm::mat4 parent_global_transform() const;
  Node3D* parent_3d() const;

  bool visible() const { return _visible; }
  void set_visible(bool v);
  // Visible itself and every Node3D ancestor visible, inside a tree.
  bool is_visible_in_tree() const;
  Signal<> visibility_changed;

  // Rotation matrix of Euler angles (yaw, then pitch, then roll).
  static glm::mat4 euler_matrix(const glm::vec3& rotation);

  static constexpr uint8_t KIND_3D = KIND_NODE3D;
  // Marks the cached global transform stale; false when it already was.
  bool _take_dirty();

 protected:
  void on_parent_changed() override { _mark_global_dirty(); }

 private:
  void _mark_local_dirty();
  void _mark_global_dirty();

  glm::vec3 _position{0.0f};
  glm::vec3 _rotation{0.0f};
  glm::vec3 _scale{1.0f};
  mutable glm::mat4 _local{1.0f};
  mutable glm::mat4 _global{1.0f};
  mutable bool _local_dirty = false;
  mutable bool _global_dirty = false;
  bool _visible = true;
};

}  // namespace eng
