// Does: gathers many boxes of one material into one triangle mesh (one draw), optionally behind
//   the triangles of a surface builder: three parallel corner lists, three corners a triangle.
// Does not: index, weld or colour anything, or keep the material (callers set it on the node).
// Needs: nothing; the shared unrolled unit box is built once per run on the first add().
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace eng {
class SurfaceBuilder;
}

namespace glim {

class BoxBatch {
 public:
  // One box: size per axis, then turned by basis (a pure rotation), then moved to center.
  void add(glm::vec3 size, glm::vec3 center, const glm::mat3& basis = glm::mat3(1.0f));
  // A new one-surface mesh of the builder's triangles (unrolled, in front) and every box added;
  // null when there is nothing to draw or the builder's triangles carry no normals.
  [[nodiscard]] eng::MeshPtr commit(const eng::SurfaceBuilder* st = nullptr) const;

  const std::vector<glm::vec3>& verts() const { return _verts; }
  const std::vector<glm::vec3>& normals() const { return _normals; }
  const std::vector<glm::vec2>& uvs() const { return _uvs; }

  // The shared unit box, unrolled: 36 corners with flat outward normals.
  static const eng::SurfaceArrays& unit_box();

 private:
  std::vector<glm::vec3> _verts;
  std::vector<glm::vec3> _normals;
  std::vector<glm::vec2> _uvs;
};

}  // namespace glim
