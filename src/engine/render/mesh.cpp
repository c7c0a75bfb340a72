/*
 * Builds triangle surfaces on the CPU and copies them to GL buffers the first time they are bound.
 * Data enters through add_surface, which also grows the mesh's bounds; bind_surface later triggers
 * upload, which packs the separate arrays into one interleaved vertex buffer. The SurfaceArrays
 * helpers return new arrays and leave their source alone, so they belong before add_surface.
 * Buffer sizes are reported to the render statistics on upload and taken back on destruction.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {

Aabb SurfaceArrays::bounds() const {
  Aabb b;
  for (const auto& p : positions) b.expand(p);
  return b;
}

// Looks up each index in turn, so shared vertices are repeated: a quad with 4 vertices and 6
// indices comes out with 6 vertices. Indices are not range checked; each must be below the vertex
// count, and a non-empty attribute array must have one entry per vertex.
SurfaceArrays SurfaceArrays::unindexed() const {
  if (indices.empty()) return *this;
  SurfaceArrays out;
  const size_t n = indices.size();
  out.positions.reserve(n);
  for (uint32_t i : indices) {
    out.positions.push_back(positions[i]);
    if (!normals.empty()) out.normals.push_back(normals[i]);
    if (!tangents.empty()) out.tangents.push_back(tangents[i]);
    if (!uvs.empty()) out.uvs.push_back(uvs[i]);
    if (!colors.empty()) out.colors.push_back(colors[i]);
  }
  return out;
}

SurfaceArrays SurfaceArrays::transformed(const glm::mat4& m) const {
  SurfaceArrays out = *this;
  const glm::mat3 lin(m);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale, where
  // the plain linear part would tilt them. Tangents lie in the surface, so they use the linear
  // part itself.
  const glm::mat3 nrm = glm::transpose(glm::inverse(lin));
  for (auto& p : out.positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
  for (auto& n : out.normals) {
    glm::vec3 v = nrm * n;
    float l = glm::length(v);
    // A normal that comes out with zero length keeps its old value, which avoids dividing by zero.
    n = l > 0.0f ? v / l : n;
  }
  for (auto& t : out.tangents) {
    glm::vec3 v = lin * glm::vec3(t);
    float l = glm::length(v);
    if (l > 0.0f) t = glm::vec4(v / l, t.w);
  }
  // A negative determinant means m mirrors: scale (-1, 1, 1) gives -1, and triangle 0, 1, 2
  // becomes 0, 2, 1.
  if (glm::determinant(lin) < 0.0f) {
    // Mirrored: swap two corners of every triangle so front faces stay clockwise from outside.
    if (!out.indices.empty()) {
      for (size_t i = 0; i + 2 < out.indices.size(); i += 3)
        std::swap(out.indices[i + 1], out.indices[i + 2]);
    } else {
      auto swap3 = [](auto& v) {
        for (size_t i = 0; i + 2 < v.size(); i += 3) std::swap(v[i + 1], v[i + 2]);
      };
      // Without indices the vertices themselves trade places, so every attribute must be swapped
      // alike or it would end up on the wrong corner. Empty arrays pass through untouched.
      swap3(out.positions);
      swap3(out.normals);
      swap3(out.tangents);
      swap3(out.uvs);
      swap3(out.colors);
    }
  }
  return out;
}

uint64_t Mesh::next_id() {
  // Counting starts at 1, so 0 can stand for no mesh; the atomic keeps ids distinct when meshes
  // are created on several threads.
  static std::atomic<uint64_t> n{1};
  return n++;
}

Mesh::~Mesh() {
  for (auto& s : _surfaces) {
    // Without a ready GL the handles can't be deleted, but the byte count is still given back. A
    // surface that was never uploaded has gpu_bytes 0 and changes nothing.
    if (s.uploaded && gl_ready()) {
      glDeleteVertexArrays(1, &s.vao);
      glDeleteBuffers(1, &s.vbo);
      if (s.ibo) glDeleteBuffers(1, &s.ibo);
    }
    track_buffer_bytes(-s.gpu_bytes);
  }
}

std::shared_ptr<Mesh> Mesh::from_arrays(SurfaceArrays arrays, MaterialPtr material) {
  auto m = std::make_shared<Mesh>();
  m->add_surface(std::move(arrays), std::move(material));
  return m;
}

// Returns the new surface's index. Growing the list can move the surfaces, so references from
// surface_arrays or surface_material should not be held across this call.
int Mesh::add_surface(SurfaceArrays arrays, MaterialPtr material) {
  Surface s;
  s.arrays = std::move(arrays);
  s.material = std::move(material);
  s.aabb = s.arrays.bounds();
  _aabb.merge(s.aabb);
  _surfaces.push_back(std::move(s));
  return int(_surfaces.size()) - 1;
}

void Mesh::set_surface_material(int i, MaterialPtr m) {
  if (i >= 0 && i < surface_count()) _surfaces[size_t(i)].material = std::move(m);
}

int64_t Mesh::triangle_count() const {
  int64_t n = 0;
  for (const auto& s : _surfaces) n += int64_t(s.arrays.triangle_count());
  return n;
}

std::shared_ptr<Mesh> Mesh::duplicate() const {
  auto m = std::make_shared<Mesh>();
  // Going through add_surface recomputes the bounds and leaves the copy not uploaded, with its own
  // id.
  for (const auto& s : _surfaces) m->add_surface(s.arrays, s.material);
  return m;
}

void Mesh::upload(Surface& s) {
  const SurfaceArrays& a = s.arrays;
  const size_t n = a.positions.size();
  constexpr size_t kFloats = 16;  // pos 3, normal 3, tangent 4, uv 2, colour 4
  std::vector<float> buf(n * kFloats);
  for (size_t i = 0; i < n; ++i) {
    float* v = &buf[i * kFloats];
    glm::vec3 p = a.positions[i];
    // Missing attributes get neutral values, so every surface has the same layout: normal up,
    // tangent along +X, uv zero, colour white.
    glm::vec3 nm = i < a.normals.size() ? a.normals[i] : glm::vec3(0, 1, 0);
    glm::vec4 t = i < a.tangents.size() ? a.tangents[i] : glm::vec4(1, 0, 0, 1);
    glm::vec2 uv = i < a.uvs.size() ? a.uvs[i] : glm::vec2(0);
    glm::vec4 c = i < a.colors.size() ? a.colors[i] : glm::vec4(1);
    float tmp[kFloats] = {p.x, p.y, p.z,  nm.x, nm.y, nm.z, t.x, t.y,
                          t.z, t.w, uv.x, uv.y, c.r,  c.g,  c.b, c.a};
    std::copy(tmp, tmp + kFloats, v);
  }
  glGenVertexArrays(1, &s.vao);
  glBindVertexArray(s.vao);
  glGenBuffers(1, &s.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buf.size() * sizeof(float)), buf.data(), GL_STATIC_DRAW);
  // One vertex takes 16 floats, or 64 bytes; the uv, at float 10, starts at byte 40.
  const GLsizei stride = GLsizei(kFloats * sizeof(float));
  auto attr = [&](GLuint loc, int comps, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attr(A_POSITION, 3, 0);
  attr(A_NORMAL, 3, 3);
  attr(A_TANGENT, 4, 6);
  attr(A_UV, 2, 10);
  attr(A_COLOR, 4, 12);
  // Per-instance attributes default to an identity transform, white and zero custom data.
  glVertexAttrib4f(A_INST_ROW0, 1, 0, 0, 0);
  glVertexAttrib4f(A_INST_ROW1, 0, 1, 0, 0);
  glVertexAttrib4f(A_INST_ROW2, 0, 0, 1, 0);
  glVertexAttrib4f(A_INST_COLOR, 1, 1, 1, 1);
  glVertexAttrib4f(A_INST_CUSTOM, 0, 0, 0, 0);
  s.gpu_bytes = int64_t(buf.size() * sizeof(float));
  if (!a.indices.empty()) {
    glGenBuffers(1, &s.ibo);
    // The vertex array records the index buffer binding, so this must happen while s.vao is still
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(a.indices.size() * sizeof(uint32_t)),
                 a.indices.data(), GL_STATIC_DRAW);
    s.gpu_bytes += int64_t(a.indices.size() * sizeof(uint32_t));
  }
  glBindVertexArray(0);
  track_buffer_bytes(s.gpu_bytes);
  s.uploaded = true;
}

// Leaves the vertex array bound for the draw that follows. An index out of range also returns 0.
GLuint Mesh::bind_surface(int i) {
  if (!gl_ready() || i < 0 || i >= surface_count()) return 0;
  Surface& s = _surfaces[size_t(i)];
  if (!s.uploaded) upload(s);
  glBindVertexArray(s.vao);
  return s.vao;
}

}  // namespace eng
