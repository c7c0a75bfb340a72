/*
 * Collects vertex attributes and triangle indices in one set of arrays, then reworks them in place
 * and hands them to a mesh. Vertices arrive singly, taking the attributes last set, or as whole
 * surfaces whose indices are shifted behind the existing ones. Merging, normals and tangents work
 * on whatever has been collected so far, so they belong after the last vertex. The merger keeps
 * one such builder per material and turns each into one surface at commit.
 */
#include "engine/render/surface_builder.h"

#include <cstring>
#include <glm/geometric.hpp>
#include <unordered_map>

#include "engine/render/primitives.h"

namespace eng {

namespace {

// Pads attribute arrays that were never set for earlier vertices.
template <class T>
void pad_to(std::vector<T>& v, size_t n, const T& fill) {
  // Only ever grows the array, so values already stored are kept.
  if (v.size() < n) v.resize(n, fill);
}

}  // namespace

void SurfaceBuilder::add_vertex(const glm::vec3& p) {
  size_t n = _a.positions.size();
  _a.positions.push_back(p);
  // Once set, an attribute goes on every later vertex until it is changed. If a colour is first
  // set before the third vertex, n is 2: two white entries are padded in, then the third is
  // pushed, which keeps colours and positions aligned.
  if (_has_normal) {
    pad_to(_a.normals, n, glm::vec3(0, 1, 0));
    _a.normals.push_back(_normal);
  }
  if (_has_uv) {
    pad_to(_a.uvs, n, glm::vec2(0.0f));
    _a.uvs.push_back(_uv);
  }
  if (_has_color) {
    pad_to(_a.colors, n, glm::vec4(1.0f));
    _a.colors.push_back(_color);
  }
  if (_has_tangent) {
    pad_to(_a.tangents, n, glm::vec4(1, 0, 0, 1));
    _a.tangents.push_back(_tangent);
  }
}

void SurfaceBuilder::append(const SurfaceArrays& src_in, const glm::mat4& xf) {
  // Works on a transformed copy, so src_in is no longer read once _a starts to change.
  SurfaceArrays src = src_in.transformed(xf);
  // Must be taken before the positions are inserted: it is both the padding length and the index
  // offset of the new vertices.
  const size_t base = _a.positions.size();
  const size_t n = src.positions.size();
  // Attributes present on either side are kept; missing ones get neutral values.
  auto merge = [&](auto& dst, const auto& add, const auto& fill) {
    // With 3 vertices lacking UVs and 4 added that have them, 3 zero UVs are padded in and 4
    // copied. The other way round, the array is resized to 7.
    if (dst.empty() && add.empty()) return;
    pad_to(dst, base, fill);
    if (add.empty())
      dst.resize(base + n, fill);
    else
      dst.insert(dst.end(), add.begin(), add.end());
  };
  _a.positions.insert(_a.positions.end(), src.positions.begin(), src.positions.end());
  merge(_a.normals, src.normals, glm::vec3(0, 1, 0));
  merge(_a.uvs, src.uvs, glm::vec2(0.0f));
  merge(_a.colors, src.colors, glm::vec4(1.0f));
  merge(_a.tangents, src.tangents, glm::vec4(1, 0, 0, 1));
  bool had_indices = !_a.indices.empty() || base == 0;
  // When neither side has indices, consecutive vertices already form the triangles and no list is
  // needed.
  if (src.indices.empty() && (_a.indices.empty() || !had_indices)) {
    if (!_a.indices.empty())
      for (size_t i = 0; i < n; ++i) _a.indices.push_back(uint32_t(base + i));
    return;
  }
  // Mixing both kinds forces an index list. With 3 unindexed vertices and added indices 0 1 2 2 1
  // 3, the list becomes 0 1 2, then 3 4 5 5 4 6.
  if (_a.indices.empty())
    for (size_t i = 0; i < base; ++i) _a.indices.push_back(uint32_t(i));
  if (src.indices.empty())
    for (size_t i = 0; i < n; ++i) _a.indices.push_back(uint32_t(base + i));
  else
    for (uint32_t i : src.indices) _a.indices.push_back(uint32_t(base) + i);
}

// A surface number out of range is ignored, and the material of the mesh is not taken over.
void SurfaceBuilder::append(const Mesh& mesh, int surface, const glm::mat4& xf) {
  if (surface >= 0 && surface < mesh.surface_count()) append(mesh.surface_arrays(surface), xf);
}

void SurfaceBuilder::deindex() {
  _a = _a.unindexed();
}

// Expands to plain triangles first, so it also works on a surface that is already indexed.
// Vertices keep the order of first appearance: corners a b c a c d become four vertices with
// indices 0 1 2 0 2 3.
void SurfaceBuilder::index() {
  SurfaceArrays src = _a.unindexed();
  const size_t n = src.positions.size();
  const bool hn = !src.normals.empty(), hu = !src.uvs.empty(), hc = !src.colors.empty(),
             ht = !src.tangents.empty();
  // Position 3, normal 3, UV 2, colour 4 and tangent 4 make 16 floats without padding, so
  // comparing and hashing raw bytes is valid. Matching is exact, with no tolerance.
  struct Key {
    float f[16];
    bool operator==(const Key& o) const { return std::memcmp(f, o.f, sizeof(f)) == 0; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = 1469598103934665603ull;
      const unsigned char* p = reinterpret_cast<const unsigned char*>(k.f);
      for (size_t i = 0; i < sizeof(k.f); ++i) h = (h ^ p[i]) * 1099511628211ull;
      return h;
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  SurfaceArrays out;
  out.indices.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Key k{};
    glm::vec3 p = src.positions[i];
    // A missing attribute is zero for every vertex and so cannot keep two of them apart.
    glm::vec3 nm = hn ? src.normals[i] : glm::vec3(0);
    glm::vec2 uv = hu ? src.uvs[i] : glm::vec2(0);
    glm::vec4 c = hc ? src.colors[i] : glm::vec4(0);
    float vals[16] = {p.x,
                      p.y,
                      p.z,
                      nm.x,
                      nm.y,
                      nm.z,
                      uv.x,
                      uv.y,
                      c.r,
                      c.g,
                      c.b,
                      c.a,
                      ht ? src.tangents[i].x : 0.f,
                      ht ? src.tangents[i].y : 0.f,
                      ht ? src.tangents[i].z : 0.f,
                      ht ? src.tangents[i].w : 0.f};
    // The two zeros differ in their bytes, which is what the key compares and hashes.
    for (int j = 0; j < 16; ++j) k.f[j] = vals[j] == 0.0f ? 0.0f : vals[j];  // -0 equals +0
    // Offers the next free number; if the key is known, emplace changes nothing and it->second is
    // the earlier vertex.
    auto [it, fresh] = seen.emplace(k, uint32_t(out.positions.size()));
    if (fresh) {
      out.positions.push_back(p);
      if (hn) out.normals.push_back(src.normals[i]);
      if (hu) out.uvs.push_back(src.uvs[i]);
      if (hc) out.colors.push_back(src.colors[i]);
      if (ht) out.tangents.push_back(src.tangents[i]);
    }
    out.indices.push_back(it->second);
  }
  _a = std::move(out);
}

void SurfaceBuilder::generate_normals(bool smooth) {
  if (!smooth) {
    // A vertex shared by two triangles could hold only one normal, so each triangle needs its own
    // three.
    deindex();
    _a.normals.assign(_a.positions.size(), glm::vec3(0, 1, 0));
    for (size_t t = 0; t + 2 < _a.positions.size(); t += 3) {
      glm::vec3 g =
          glm::cross(_a.positions[t + 2] - _a.positions[t], _a.positions[t + 1] - _a.positions[t]);
      // A triangle without area has a zero cross product, which cannot be normalized, so it gets
      // the up vector. For (0,0,0), (1,0,0), (0,0,1) the result is (0,1,0).
      glm::vec3 n = glm::length(g) > 0.0f ? glm::normalize(g) : glm::vec3(0, 1, 0);
      _a.normals[t] = _a.normals[t + 1] = _a.normals[t + 2] = n;
    }
    return;
  }
  // The loop below reads triangles through the index list, so a surface without one is merged
  // first.
  if (_a.indices.empty()) index();
  // Clockwise front faces: the outward normal is (p2 - p0) x (p1 - p0). Vertices at the same
  // position share their sum, so seams of split UVs stay smooth.
  struct PosHash {
    size_t operator()(const glm::vec3& p) const {
      size_t h = std::hash<float>()(p.x);
      h = h * 31 + std::hash<float>()(p.y);
      return h * 31 + std::hash<float>()(p.z);
    }
  };
  std::unordered_map<glm::vec3, glm::vec3, PosHash> sum;
  for (size_t t = 0; t + 2 < _a.indices.size(); t += 3) {
    glm::vec3 p0 = _a.positions[_a.indices[t]], p1 = _a.positions[_a.indices[t + 1]],
              p2 = _a.positions[_a.indices[t + 2]];
    glm::vec3 g = glm::cross(p2 - p0, p1 - p0);  // length = twice the area: area weighting
    for (glm::vec3 p : {p0, p1, p2}) sum[p] += g;
  }
  _a.normals.resize(_a.positions.size());
  for (size_t i = 0; i < _a.positions.size(); ++i) {
    // A vertex that no triangle uses finds a zero sum here and falls back to up, as does one whose
    // faces cancel out.
    glm::vec3 s = sum[_a.positions[i]];
    _a.normals[i] = glm::length(s) > 0.0f ? glm::normalize(s) : glm::vec3(0, 1, 0);
  }
}

void SurfaceBuilder::generate_tangents() {
  // A missing or incomplete normal array is replaced by smooth normals, which can also index the
  // surface.
  if (_a.normals.size() != _a.positions.size()) generate_normals(true);
  // The namespace is required: the member function of the same name hides the free one.
  eng::generate_tangents(_a);
}

MeshPtr SurfaceBuilder::commit() const {
  return Mesh::from_arrays(_a, _material);
}

int SurfaceBuilder::commit_to(Mesh& mesh) const {
  return mesh.add_surface(_a, _material);
}

// Finds the group by comparing material pointers; a null material forms a group of its own. The
// reference holds only until another group is added, since the vector may then move its elements.
MeshMerger::Group& MeshMerger::group(const MaterialPtr& m) {
  for (auto& g : _groups)
    if (g.material == m) return g;
  _groups.push_back(Group{m, SurfaceBuilder()});
  return _groups.back();
}

void MeshMerger::add(const Mesh& mesh, const glm::mat4& xf, const MaterialPtr& override) {
  for (int s = 0; s < mesh.surface_count(); ++s)
    add(mesh.surface_arrays(s), xf, override ? override : mesh.surface_material(s));
}

void MeshMerger::add(const SurfaceArrays& arrays, const glm::mat4& xf,
                     const MaterialPtr& material) {
  group(material).builder.append(arrays, xf);
}

// Without any groups the result is a mesh with no surfaces added, not a null pointer.
MeshPtr MeshMerger::commit() const {
  auto mesh = std::make_shared<Mesh>();
  for (const auto& g : _groups) mesh->add_surface(g.builder.arrays(), g.material);
  return mesh;
}

}  // namespace eng
