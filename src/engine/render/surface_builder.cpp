#include "engine/render/surface_builder.h"

#include "engine/render/primitives.h"

#include <glm/geometric.hpp>

#include <cstring>
#include <unordered_map>

namespace eng {

namespace {

// Pads attribute arrays that were never set for earlier vertices.
template <class T>
void pad_to(std::vector<T>& v, size_t n, const T& fill) {
  if (v.size() < n) v.resize(n, fill);
}

}  // namespace

void SurfaceBuilder::add_vertex(const glm::vec3& p) {
  size_t n = a_.positions.size();
  a_.positions.push_back(p);
  if (has_normal_) {
    pad_to(a_.normals, n, glm::vec3(0, 1, 0));
    a_.normals.push_back(normal_);
  }
  if (has_uv_) {
    pad_to(a_.uvs, n, glm::vec2(0.0f));
    a_.uvs.push_back(uv_);
  }
  if (has_color_) {
    pad_to(a_.colors, n, glm::vec4(1.0f));
    a_.colors.push_back(color_);
  }
  if (has_tangent_) {
    pad_to(a_.tangents, n, glm::vec4(1, 0, 0, 1));
    a_.tangents.push_back(tangent_);
  }
}

void SurfaceBuilder::append(const SurfaceArrays& src_in, const glm::mat4& xf) {
  SurfaceArrays src = src_in.transformed(xf);
  const size_t base = a_.positions.size();
  const size_t n = src.positions.size();
  // Attributes present on either side are kept; missing ones get neutral values.
  auto merge = [&](auto& dst, const auto& add, const auto& fill) {
    if (dst.empty() && add.empty()) return;
    pad_to(dst, base, fill);
    if (add.empty()) dst.resize(base + n, fill);
    else dst.insert(dst.end(), add.begin(), add.end());
  };
  a_.positions.insert(a_.positions.end(), src.positions.begin(), src.positions.end());
  merge(a_.normals, src.normals, glm::vec3(0, 1, 0));
  merge(a_.uvs, src.uvs, glm::vec2(0.0f));
  merge(a_.colors, src.colors, glm::vec4(1.0f));
  merge(a_.tangents, src.tangents, glm::vec4(1, 0, 0, 1));
  bool had_indices = !a_.indices.empty() || base == 0;
  if (src.indices.empty() && (a_.indices.empty() || !had_indices)) {
    if (!a_.indices.empty())
      for (size_t i = 0; i < n; ++i) a_.indices.push_back(uint32_t(base + i));
    return;
  }
  if (a_.indices.empty())
    for (size_t i = 0; i < base; ++i) a_.indices.push_back(uint32_t(i));
  if (src.indices.empty())
    for (size_t i = 0; i < n; ++i) a_.indices.push_back(uint32_t(base + i));
  else
    for (uint32_t i : src.indices) a_.indices.push_back(uint32_t(base) + i);
}

void SurfaceBuilder::append(const Mesh& mesh, int surface, const glm::mat4& xf) {
  if (surface >= 0 && surface < mesh.surface_count()) append(mesh.surface_arrays(surface), xf);
}

void SurfaceBuilder::deindex() { a_ = a_.unindexed(); }

void SurfaceBuilder::index() {
  SurfaceArrays src = a_.unindexed();
  const size_t n = src.positions.size();
  const bool hn = !src.normals.empty(), hu = !src.uvs.empty(), hc = !src.colors.empty(), ht = !src.tangents.empty();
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
    glm::vec3 nm = hn ? src.normals[i] : glm::vec3(0);
    glm::vec2 uv = hu ? src.uvs[i] : glm::vec2(0);
    glm::vec4 c = hc ? src.colors[i] : glm::vec4(0);
    float vals[16] = {p.x, p.y, p.z, nm.x, nm.y, nm.z, uv.x, uv.y, c.r, c.g, c.b, c.a,
                      ht ? src.tangents[i].x : 0.f, ht ? src.tangents[i].y : 0.f, ht ? src.tangents[i].z : 0.f,
                      ht ? src.tangents[i].w : 0.f};
    for (int j = 0; j < 16; ++j) k.f[j] = vals[j] == 0.0f ? 0.0f : vals[j];  // -0 equals +0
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
  a_ = std::move(out);
}

void SurfaceBuilder::generate_normals(bool smooth) {
  if (!smooth) {
    deindex();
    a_.normals.assign(a_.positions.size(), glm::vec3(0, 1, 0));
    for (size_t t = 0; t + 2 < a_.positions.size(); t += 3) {
      glm::vec3 g = glm::cross(a_.positions[t + 2] - a_.positions[t], a_.positions[t + 1] - a_.positions[t]);
      glm::vec3 n = glm::length(g) > 0.0f ? glm::normalize(g) : glm::vec3(0, 1, 0);
      a_.normals[t] = a_.normals[t + 1] = a_.normals[t + 2] = n;
    }
    return;
  }
  if (a_.indices.empty()) index();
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
  for (size_t t = 0; t + 2 < a_.indices.size(); t += 3) {
    glm::vec3 p0 = a_.positions[a_.indices[t]], p1 = a_.positions[a_.indices[t + 1]], p2 = a_.positions[a_.indices[t + 2]];
    glm::vec3 g = glm::cross(p2 - p0, p1 - p0);  // length = twice the area: area weighting
    for (glm::vec3 p : {p0, p1, p2}) sum[p] += g;
  }
  a_.normals.resize(a_.positions.size());
  for (size_t i = 0; i < a_.positions.size(); ++i) {
    glm::vec3 s = sum[a_.positions[i]];
    a_.normals[i] = glm::length(s) > 0.0f ? glm::normalize(s) : glm::vec3(0, 1, 0);
  }
}

void SurfaceBuilder::generate_tangents() {
  if (a_.normals.size() != a_.positions.size()) generate_normals(true);
  eng::generate_tangents(a_);
}

MeshPtr SurfaceBuilder::commit() const { return Mesh::from_arrays(a_, material_); }

int SurfaceBuilder::commit_to(Mesh& mesh) const { return mesh.add_surface(a_, material_); }

MeshMerger::Group& MeshMerger::group(const MaterialPtr& m) {
  for (auto& g : groups_)
    if (g.material == m) return g;
  groups_.push_back(Group{m, SurfaceBuilder()});
  return groups_.back();
}

void MeshMerger::add(const Mesh& mesh, const glm::mat4& xf, const MaterialPtr& override) {
  for (int s = 0; s < mesh.surface_count(); ++s)
    add(mesh.surface_arrays(s), xf, override ? override : mesh.surface_material(s));
}

void MeshMerger::add(const SurfaceArrays& arrays, const glm::mat4& xf, const MaterialPtr& material) {
  group(material).builder.append(arrays, xf);
}

MeshPtr MeshMerger::commit() const {
  auto mesh = std::make_shared<Mesh>();
  for (const auto& g : groups_) mesh->add_surface(g.builder.arrays(), g.material);
  return mesh;
}

}  // namespace eng
