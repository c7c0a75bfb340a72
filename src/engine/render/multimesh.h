#pragma once
// Many copies of one mesh drawn in one call: per-instance transform, colour and custom data, and
// how many of the instances are visible (the first N).
#include "engine/render/mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace eng {

class MultiMesh {
 public:
  MultiMesh() = default;
  ~MultiMesh();
  MultiMesh(const MultiMesh&) = delete;
  MultiMesh& operator=(const MultiMesh&) = delete;

  MeshPtr mesh;
  bool use_colors = false;
  bool use_custom_data = false;

  void set_instance_count(int n);   // resets transforms to identity, colours white, data zero
  int instance_count() const { return int(xforms_.size()); }
  // -1: all instances are drawn; else only the first n.
  void set_visible_instance_count(int n) { visible_ = n; }
  int visible_instance_count() const { return visible_; }
  int drawn_instance_count() const;

  void set_instance_transform(int i, const glm::mat4& m);
  glm::mat4 instance_transform(int i) const;
  void set_instance_color(int i, const glm::vec4& c);
  glm::vec4 instance_color(int i) const;
  void set_instance_custom_data(int i, const glm::vec4& d);
  glm::vec4 instance_custom_data(int i) const;

  // Bounds of all instances (mesh bounds through every instance transform), in the multimesh's
  // own space.
  Aabb aabb() const;

  // GL: uploads changed instance data and binds the per-instance attributes on the mesh surface's
  // vertex array. Returns the number of instances to draw.
  int bind_instances(int surface);
  int64_t gpu_bytes() const { return bytes_; }

 private:
  struct Row3 {
    glm::vec4 r0, r1, r2;
  };
  std::vector<Row3> xforms_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec4> custom_;
  int visible_ = -1;
  bool dirty_ = true;
  mutable bool aabb_dirty_ = true;
  mutable Aabb aabb_;
  GpuHandle vbo_ = 0;
  int64_t bytes_ = 0;
  uint64_t bound_mesh_ = 0;
};

using MultiMeshPtr = std::shared_ptr<MultiMesh>;

}  // namespace eng
