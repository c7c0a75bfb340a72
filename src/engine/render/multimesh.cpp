/*
 * Keeps per-instance data in three parallel arrays and interleaves them into one GL buffer when
 * drawing needs it. The setters change CPU data and raise dirty flags; bind_instances and aabb do
 * the postponed work and clear them. The count has to be set before the instances are filled in,
 * since setters ignore indices outside it and resizing resets every instance.
 */
#include "engine/render/multimesh.h"

#include <algorithm>
#include <glm/matrix.hpp>

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {

MultiMesh::~MultiMesh() {
  if (_vbo && gl_ready()) glDeleteBuffers(1, &_vbo);
  track_buffer_bytes(-_bytes);
}

void MultiMesh::set_instance_count(int n) {
  n = std::max(0, n);
  // All three arrays are resized together, which is why the accessors can check an index against
  // instance_count alone.
  _xforms.assign(size_t(n), Row3{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
  _colors.assign(size_t(n), glm::vec4(1.0f));
  _custom.assign(size_t(n), glm::vec4(0.0f));
  _dirty = true;
  _aabb_dirty = true;
}

int MultiMesh::drawn_instance_count() const {
  int n = instance_count();
  // The visible count is clamped: 50 visible of 20 instances draws 20, and 0 draws none.
  return _visible < 0 ? n : std::min(_visible, n);
}

void MultiMesh::set_instance_transform(int i, const glm::mat4& m) {
  if (i < 0 || i >= instance_count()) return;
  // Stored as the three rows of the affine part.
  glm::mat4 t = glm::transpose(m);
  // glm matrices are stored by column, so the transpose exposes the rows. The fourth row is
  // dropped, so m must be affine. A move by 5 along x gives r0 = (1, 0, 0, 5).
  _xforms[size_t(i)] = Row3{t[0], t[1], t[2]};
  _dirty = true;
  _aabb_dirty = true;
}

glm::mat4 MultiMesh::instance_transform(int i) const {
  if (i < 0 || i >= instance_count()) return glm::mat4(1.0f);
  const Row3& r = _xforms[size_t(i)];
  glm::mat4 t(r.r0, r.r1, r.r2, glm::vec4(0, 0, 0, 1));
  return glm::transpose(t);
}

void MultiMesh::set_instance_color(int i, const glm::vec4& c) {
  if (i < 0 || i >= instance_count()) return;
  _colors[size_t(i)] = c;
  _dirty = true;
}

glm::vec4 MultiMesh::instance_color(int i) const {
  return i >= 0 && i < instance_count() ? _colors[size_t(i)] : glm::vec4(1.0f);
}

void MultiMesh::set_instance_custom_data(int i, const glm::vec4& d) {
  if (i < 0 || i >= instance_count()) return;
  _custom[size_t(i)] = d;
  _dirty = true;
}

glm::vec4 MultiMesh::instance_custom_data(int i) const {
  return i >= 0 && i < instance_count() ? _custom[size_t(i)] : glm::vec4(0.0f);
}

// Recomputed on the first call after a transform or count change, then served from the cache.
// Without a mesh the result is a default Aabb.
Aabb MultiMesh::aabb() const {
  if (!_aabb_dirty) return _aabb;
  _aabb = Aabb();
  if (mesh) {
    const Aabb mb = mesh->aabb();
    for (int i = 0; i < instance_count(); ++i) _aabb.merge(mb.transformed(instance_transform(i)));
  }
  _aabb_dirty = false;
  return _aabb;
}

int MultiMesh::bind_instances(int surface, int first) {
  // With 10 drawn instances and first = 4, this leaves 6.
  int n = drawn_instance_count() - first;
  if (!mesh || n <= 0 || first < 0 || !gl_ready()) return 0;
  // The mesh's vertex array must be bound first, because the attribute pointers set below are
  // recorded in it.
  if (!mesh->bind_surface(surface)) return 0;
  constexpr size_t kFloats = 20;  // 3 rows, colour, custom
  if (_dirty || !_vbo) {
    // The whole set is uploaded, hidden instances included, so changing the visible count or first
    // needs no new upload.
    std::vector<float> buf(_xforms.size() * kFloats);
    for (size_t i = 0; i < _xforms.size(); ++i) {
      float* v = &buf[i * kFloats];
      const glm::vec4 parts[5] = {_xforms[i].r0, _xforms[i].r1, _xforms[i].r2, _colors[i],
                                  _custom[i]};
      for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 4; ++c) v[k * 4 + c] = parts[k][c];
    }
    if (!_vbo) glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buf.size() * sizeof(float)), buf.data(),
                 GL_DYNAMIC_DRAW);
    int64_t bytes = int64_t(buf.size() * sizeof(float));
    // Reports just the difference: growing from 100 to 150 instances, at 80 bytes each, adds 4000.
    track_buffer_bytes(bytes - _bytes);
    _bytes = bytes;
    _dirty = false;
  }
  // The instance attributes are part of the vertex array state; set them each bind (cheap).
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const GLsizei stride = GLsizei(kFloats * sizeof(float));
  const GLuint locs[5] = {Mesh::A_INST_ROW0, Mesh::A_INST_ROW1, Mesh::A_INST_ROW2,
                          Mesh::A_INST_COLOR, Mesh::A_INST_CUSTOM};
  for (int k = 0; k < 5; ++k) {
    glEnableVertexAttribArray(locs[k]);
    // Each pointer also captures the buffer bound at this moment. Starting at first is done by
    // shifting the offset: for first = 4 the colour (k = 3) begins at byte 4 * 80 + 48 = 368.
    glVertexAttribPointer(
        locs[k], 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>((size_t(first) * kFloats + size_t(k) * 4) * sizeof(float)));
    // Divisor 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(locs[k], 1);
  }
  _bound_mesh = mesh->id();
  return n;
}

}  // namespace eng
