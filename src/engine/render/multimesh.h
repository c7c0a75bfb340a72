#pragma once
// Many copies of one mesh drawn in one call: per-instance transform, colour and custom data, and
// how many of the instances are visible (the first N).
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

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

  void set_instance_count(int n);  // resets transforms to identity, colours white, data zero
  int instance_count() const { return int(_xforms.size()); }
  // -1: all instances are drawn; else only the first n.
  void set_visible_instance_count(int n) { _visible = n; }
  int visible_instance_count() const { return _visible; }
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
  // vertex array, starting at instance `first`. Returns the number of instances to draw from it.
  int bind_instances(int surface, int first = 0);
  int64_t gpu_bytes() const { return _bytes; }

 private:
  struct Row3 {
    glm::vec4 r0, r1, r2;
  };
  std::vector<Row3> _xforms;
  std::vector<glm::vec4> _colors;
  std::vector<glm::vec4> _custom;
  int _visible = -1;
  bool _dirty = true;
  mutable bool _aabb_dirty = true;
  mutable Aabb _aabb;
  GpuHandle _vbo = 0;
  int64_t _bytes = 0;
  uint64_t _bound_mesh = 0;
};

using MultiMeshPtr = std::shared_ptr<MultiMesh>;

}  // namespace eng
