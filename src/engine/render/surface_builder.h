#pragma once
// Builds one surface vertex by vertex (normal, UV, colour and tangent set before each vertex),
// or from appended arrays, then merges identical vertices, makes smooth normals and tangents.
#include <glm/mat4x4.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class SurfaceBuilder {
 public:
  void clear() { *this = SurfaceBuilder(); }

  void set_normal(const glm::vec3& n) {
    _normal = n;
    _has_normal = true;
  }
  void set_uv(const glm::vec2& uv) {
    _uv = uv;
    _has_uv = true;
  }
  void set_color(const glm::vec4& c) {
    _color = c;
    _has_color = true;
  }
  void set_tangent(const glm::vec4& t) {
    _tangent = t;
    _has_tangent = true;
  }
  // Adds a vertex with the attributes set so far.
  void add_vertex(const glm::vec3& p);
  void add_index(uint32_t i) { _a.indices.push_back(i); }
  void add_triangle(uint32_t a, uint32_t b, uint32_t c) {
    add_index(a);
    add_index(b);
    add_index(c);
  }

  // Appends a surface's triangles moved by xf (normals by its inverse transpose).
  void append(const SurfaceArrays& src, const glm::mat4& xf = glm::mat4(1.0f));
  void append(const Mesh& mesh, int surface, const glm::mat4& xf = glm::mat4(1.0f));

  // Merges vertices whose every attribute is equal into one indexed vertex.
  void index();
  // Drops the index list, repeating vertices per triangle.
  void deindex();
  // Normals from the triangles: smooth (averaged over vertices at the same position, weighted by
  // area) or flat (one per triangle, which unindexes first).
  void generate_normals(bool smooth = true);
  void generate_tangents();

  void set_material(MaterialPtr m) { _material = std::move(m); }
  const MaterialPtr& material() const { return _material; }
  SurfaceArrays& arrays() { return _a; }
  const SurfaceArrays& arrays() const { return _a; }
  size_t vertex_count() const { return _a.positions.size(); }
  size_t triangle_count() const { return _a.triangle_count(); }

  // The arrays as built (the builder keeps its own copy).
  SurfaceArrays commit_arrays() const { return _a; }
  MeshPtr commit() const;
  // Adds the surface to an existing mesh; returns its index.
  int commit_to(Mesh& mesh) const;

 private:
  SurfaceArrays _a;
  MaterialPtr _material;
  glm::vec3 _normal{0, 1, 0};
  glm::vec2 _uv{0.0f};
  glm::vec4 _color{1.0f};
  glm::vec4 _tangent{1, 0, 0, 1};
  bool _has_normal = false, _has_uv = false, _has_color = false, _has_tangent = false;
};

// Merges the surfaces of many meshes, each moved by its own transform, into one mesh with one
// surface per material, materials in order of first use. For static scenery and baked models.
class MeshMerger {
 public:
  // Adds every surface of `mesh`, with `override` (when given) in place of its materials.
  void add(const Mesh& mesh, const glm::mat4& xf, const MaterialPtr& override = nullptr);
  void add(const SurfaceArrays& arrays, const glm::mat4& xf, const MaterialPtr& material);
  bool empty() const { return _groups.empty(); }
  MeshPtr commit() const;

 private:
  struct Group {
    MaterialPtr material;
    SurfaceBuilder builder;
  };
  Group& group(const MaterialPtr& m);
  std::vector<Group> _groups;
};

}  // namespace eng
