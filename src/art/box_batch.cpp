/*
 * Stamps a sized, turned and moved copy of one shared unrolled box per call into three parallel
 * corner lists, and copies them behind a builder's triangles on commit. The lists must stay equal
 * in length, since only the index ties a corner's values together. Committing leaves them in
 * place, so a batch can grow and be committed again.
 */
#include "art/box_batch.h"

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"

namespace glim {

const eng::SurfaceArrays& BoxBatch::unit_box() {
  static const eng::SurfaceArrays box = [] {
    eng::SurfaceArrays a = eng::box_arrays(glm::vec3(1.0f));
    eng::SurfaceArrays out;
    for (uint32_t i : a.indices) {
      out.positions.push_back(a.positions[i]);
      out.normals.push_back(a.normals[i]);
      out.uvs.push_back(a.uvs[i]);
    }
    return out;
  }();
  return box;
}

void BoxBatch::add(glm::vec3 size, glm::vec3 center, const glm::mat3& basis) {
  const eng::SurfaceArrays& box = unit_box();
  const size_t n = box.positions.size();
  const size_t at = _verts.size();
  _verts.resize(at + n);
  _normals.resize(at + n);
  _uvs.resize(at + n);
  // The basis scaled per column: one matrix product per corner.
  const glm::mat3 m(basis[0] * size.x, basis[1] * size.y, basis[2] * size.z);
  for (size_t i = 0; i < n; ++i) {
    _verts[at + i] = m * box.positions[i] + center;
    // The normal takes basis without the size, as m would change its length: with size (2, 1, 1)
    // an x normal would come out 2 long.
    _normals[at + i] = basis * box.normals[i];
    _uvs[at + i] = box.uvs[i];
  }
}

eng::MeshPtr BoxBatch::commit(const eng::SurfaceBuilder* st) const {
  eng::SurfaceArrays out;
  if (st && st->triangle_count() > 0) {
    eng::SurfaceArrays tri = st->arrays().unindexed();
    REFUSE_IF(tri.normals.size() != tri.positions.size(), nullptr,
              "the surface builder's triangles carry no normals");
    out.positions = std::move(tri.positions);
    out.normals = std::move(tri.normals);
    // The count is checked against out.positions because tri.positions is already moved from.
    // Missing uvs become zeros, or the box uvs below would land on the builder's corners.
    out.uvs = tri.uvs.size() == out.positions.size() ? std::move(tri.uvs)
                                                     : std::vector<glm::vec2>(out.positions.size());
  }
  REFUSE_IF(out.positions.empty() && _verts.empty(), nullptr, "nothing to commit: no boxes");
  out.positions.insert(out.positions.end(), _verts.begin(), _verts.end());
  out.normals.insert(out.normals.end(), _normals.begin(), _normals.end());
  out.uvs.insert(out.uvs.end(), _uvs.begin(), _uvs.end());
  return eng::Mesh::from_arrays(std::move(out));
}

}  // namespace glim
