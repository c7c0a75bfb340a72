#pragma once
// Triangle meshes: one or more surfaces, each with its vertex arrays (kept on the CPU, so meshes
// can be built, merged and measured without a GL context) and an optional material. The GPU
// copy is made on first draw.
//
// Winding: front faces are clockwise as seen from outside. Every primitive and builder here
// follows that; the renderer culls counter-clockwise faces.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/aabb.h"
#include "engine/render/gpu_handle.h"

namespace eng {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

struct SurfaceArrays {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;   // empty or one per vertex
  std::vector<glm::vec4> tangents;  // xyz direction, w the bitangent sign; empty or one per vertex
  std::vector<glm::vec2> uvs;       // empty or one per vertex
  std::vector<glm::vec4> colors;    // empty or one per vertex
  std::vector<uint32_t> indices;    // empty: every three vertices are a triangle

  size_t vertex_count() const { return positions.size(); }
  size_t triangle_count() const {
    return (indices.empty() ? positions.size() : indices.size()) / 3;
  }
  bool indexed() const { return !indices.empty(); }
  Aabb bounds() const;
  // The same triangles without an index list.
  SurfaceArrays unindexed() const;
  // A copy with positions moved by m, normals by its inverse transpose (normalised) and tangent
  // directions by its linear part (normalised, sign kept). A mirroring m also reverses the
  // winding so the faces keep facing outward.
  SurfaceArrays transformed(const glm::mat4& m) const;
};

class Mesh {
 public:
  struct Surface {
    SurfaceArrays arrays;
    MaterialPtr material;
    Aabb aabb;
    // GPU side
    GpuHandle vao = 0, vbo = 0, ibo = 0;
    bool uploaded = false;
    int64_t gpu_bytes = 0;
  };

  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  static std::shared_ptr<Mesh> from_arrays(SurfaceArrays arrays, MaterialPtr material = nullptr);

  int add_surface(SurfaceArrays arrays, MaterialPtr material = nullptr);
  int surface_count() const { return int(_surfaces.size()); }
  const SurfaceArrays& surface_arrays(int i) const { return _surfaces[size_t(i)].arrays; }
  const MaterialPtr& surface_material(int i) const { return _surfaces[size_t(i)].material; }
  void set_surface_material(int i, MaterialPtr m);
  const Aabb& aabb() const { return _aabb; }
  int64_t triangle_count() const;
  // A new mesh with copies of the arrays and the same materials (not shared GPU buffers).
  std::shared_ptr<Mesh> duplicate() const;

  // GL: uploads if needed and binds the surface's vertex array (0 when there is no GL).
  GpuHandle bind_surface(int i);
  // Vertex attribute locations shared by every program of the renderer.
  enum Attrib : uint32_t {
    A_POSITION = 0,
    A_NORMAL = 1,
    A_TANGENT = 2,
    A_UV = 3,
    A_COLOR = 4,
    A_INST_ROW0 = 5,
    A_INST_ROW1 = 6,
    A_INST_ROW2 = 7,
    A_INST_COLOR = 8,
    A_INST_CUSTOM = 9,
    // Set by the renderer for objects it merges into one instanced draw.
    A_INST_ALBEDO = 10,
    A_INST_PARAMS0 = 11,
    A_INST_PARAMS1 = 12
  };
  // Unique id, stable for the life of the mesh (sorting and caches).
  uint64_t id() const { return _id; }

 private:
  void upload(Surface& s);
  std::vector<Surface> _surfaces;
  Aabb _aabb;
  uint64_t _id = next_id();
  static uint64_t next_id();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace eng
