/*
 * Builds tree meshes from a seeded generator and places shared instances of them. The route is
 * place, then mesh, then on a cache miss build, which makes the bark with Trees::limb and the
 * leaves with leaf_card and joins both with the cached materials. Each random draw moves the one
 * generator on, so adding, dropping or reordering a draw reshapes what is built after it.
 */
#include "garden/trees.h"

#include <map>

#include "engine/core/rng.h"
#include "engine/render/nodes.h"
#include "engine/render/surface_builder.h"
#include "garden/scenery_textures.h"

namespace glim {

namespace {

struct Spray {
  float u, v, w, h;
};
constexpr Spray SPRAYS[3] = {
    {0.15f, 0.0f, 0.85f, 0.48f}, {0.0f, 0.33f, 0.45f, 0.4f}, {0.25f, 0.58f, 0.75f, 0.42f}};

struct Cache {
  std::map<int, eng::MeshPtr> trees;
  eng::MaterialPtr bark, leaf;
};

Cache& cache() {
  static Cache c;
  return c;
}

float uni(eng::Rng& rng, float a, float b) {
  return float(rng.randf_range(a, b));
}

// The normal follows the direction away from the crown and not the card's own plane, so
// neighbouring cards shade like one rounded mass.
void leaf_card(eng::SurfaceBuilder& st, eng::Rng& rng, glm::vec3 c, glm::vec3 crown) {
  float size = uni(rng, 0.7f, 1.1f);
  glm::vec3 out = c - crown;
  out = glm::length(out) > 0.0f ? glm::normalize(out) : glm::vec3(0, 1, 0);
  float turn = uni(rng, 0.0f, eng::TAU);
  float tilt = uni(rng, -0.9f, 0.9f);
  glm::mat4 orient = glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 1, 0)) *
                     glm::rotate(glm::mat4(1.0f), tilt, glm::vec3(1, 0, 0));
  glm::vec3 right = glm::vec3(orient[0]) * (size * 0.5f);
  glm::vec3 down = glm::vec3(orient[2]) * (size * 0.5f);
  const Spray& r = SPRAYS[rng.next_u32() % 3];
  // Even with out pointing straight down the sum is 0.4 long, so normalize gets no zero vector.
  glm::vec3 n = glm::normalize(0.7f * out + 0.3f * glm::vec3(0, 1, 0));
  const glm::vec3 p[4] = {c - right - down, c + right - down, c + right + down, c - right + down};
  const glm::vec2 uv[4] = {{r.u, r.v}, {r.u + r.w, r.v}, {r.u + r.w, r.v + r.h}, {r.u, r.v + r.h}};
  st.set_normal(n);
  for (int k : {0, 1, 2, 0, 2, 3}) {
    st.set_uv(uv[k]);
    st.add_vertex(p[k]);
  }
}

eng::MeshPtr build(int variant) {
  eng::Rng rng(uint64_t(1000 + variant));
  eng::SurfaceBuilder bark;
  float h = uni(rng, 2.0f, 2.6f);
  float lx = uni(rng, -0.2f, 0.2f);
  float lz = uni(rng, -0.2f, 0.2f);
  glm::vec3 top = glm::vec3(0, h, 0) + glm::vec3(lx, 0, lz);
  Trees::limb(bark, glm::vec3(0.0f), top, 0.2f, 0.12f);
  glm::vec3 crown = top + glm::vec3(0, 1.2f, 0);
  glm::vec3 tips[Trees::BRANCHES];
  for (int i = 0; i < Trees::BRANCHES; ++i) {
    // The limbs start 60 degrees apart before the jitter, and the 6.0 has to agree with BRANCHES
    // for them to go evenly round.
    float a = eng::TAU * float(i) / 6.0f + uni(rng, -0.3f, 0.3f);
    glm::vec3 start = top - glm::vec3(0, uni(rng, 0.0f, 0.7f), 0);
    float tx = std::cos(a) * uni(rng, 1.0f, 1.5f);
    float ty = uni(rng, -0.5f, 0.5f);
    float tz = std::sin(a) * uni(rng, 1.0f, 1.5f);
    tips[i] = crown + glm::vec3(tx, ty, tz);
    Trees::limb(bark, start, tips[i], 0.09f, 0.03f);
  }
  bark.generate_normals(true);

  eng::SurfaceBuilder leaves;
  for (int i = 0; i < Trees::CARDS; ++i) {
    glm::vec3 c;
    if (i < Trees::CLUSTER_CARDS) {
      // x, y and z are drawn in separate statements because C++ leaves the evaluation order of a
      // call's arguments open, which could give the same seed different trees.
      float dx = uni(rng, -0.6f, 0.6f);
      float dy = uni(rng, -0.4f, 0.5f);
      float dz = uni(rng, -0.6f, 0.6f);
      // With 150 cluster cards and 6 tips, the modulo gives each tip 25.
      c = tips[i % Trees::BRANCHES] + glm::vec3(dx, dy, dz);
    } else {
      float dx = uni(rng, -1.0f, 1.0f);
      float dy = uni(rng, -0.6f, 0.8f);
      float dz = uni(rng, -1.0f, 1.0f);
      glm::vec3 d(dx, dy, dz);
      d = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0, 1, 0);
      // The remaining cards lie between half and full size of a flattened ellipsoid about the
      // crown, 1.6 sideways and 1.2 up and down.
      c = crown + glm::vec3(1.6f * d.x, 1.2f * d.y, 1.6f * d.z) * uni(rng, 0.5f, 1.0f);
    }
    leaf_card(leaves, rng, c, crown);
  }
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(bark.commit_arrays(), Trees::bark_material());
  mesh->add_surface(leaves.commit_arrays(), Trees::leaf_material());
  return mesh;
}

}  // namespace

void Trees::limb(eng::SurfaceBuilder& st, glm::vec3 a, glm::vec3 b, float r0, float r1) {
  glm::vec3 axis = b - a;
  if (glm::length(axis) <= 0.0f) return;
  axis = glm::normalize(axis);
  glm::vec3 ref(0, 0, -1);
  // An axis nearly parallel to ref would make the cross product close to zero, so a limb along z
  // takes x instead.
  if (std::fabs(glm::dot(axis, ref)) >= 0.9f) ref = glm::vec3(1, 0, 0);
  glm::vec3 side = glm::normalize(glm::cross(axis, ref));
  glm::vec3 up = glm::cross(axis, side);
  for (int i = 0; i < SIDES; ++i) {
    float a0 = eng::TAU * float(i) / SIDES, a1 = eng::TAU * float(i + 1) / SIDES;
    glm::vec3 d0 = side * std::cos(a0) + up * std::sin(a0);
    glm::vec3 d1 = side * std::cos(a1) + up * std::sin(a1);
    float u0 = float(i) / SIDES, u1 = float(i + 1) / SIDES;
    glm::vec3 p00 = a + d0 * r0, p01 = a + d1 * r0, p10 = b + d0 * r1, p11 = b + d1 * r1;
    auto v = [&](glm::vec3 p, float u, float vv) {
      st.set_uv({u, vv});
      st.add_vertex(p);
    };
    v(p00, u0, 1.0f), v(p10, u0, 0.0f), v(p01, u1, 1.0f);
    v(p01, u1, 1.0f), v(p10, u0, 0.0f), v(p11, u1, 0.0f);
  }
}

const eng::MaterialPtr& Trees::bark_material() {
  auto& c = cache();
  if (!c.bark) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = {0.85f, 0.8f, 0.75f, 1.0f};
    m->albedo_texture = SceneryTextures::by_path(BARK_TEX);
    m->roughness = 0.95f;
    m->uv_scale = {2.0f, 3.0f, 1.0f};
    c.bark = m;
  }
  return c.bark;
}

const eng::MaterialPtr& Trees::leaf_material() {
  auto& c = cache();
  if (!c.leaf) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = {0.86f, 1.0f, 0.78f, 1.0f};
    m->albedo_texture = SceneryTextures::by_path(LEAF_TEX);
    m->transparency = eng::Transparency::AlphaScissor;
    m->alpha_scissor = 0.45f;
    // A card is a single flat quad, so culling back faces would make it vanish from one side.
    m->cull = eng::CullMode::Disabled;
    m->roughness = 1.0f;
    m->specular = 0.15f;
    m->backlight_on = true;
    m->backlight = {0.25f, 0.32f, 0.12f};
    c.leaf = m;
  }
  return c.leaf;
}

eng::MeshPtr Trees::mesh(int variant) {
  auto& c = cache();
  auto it = c.trees.find(variant);
  if (it != c.trees.end()) return it->second;
  auto m = build(variant);
  c.trees.emplace(variant, m);
  return m;
}

eng::MeshInstance3D* Trees::place(eng::Node* parent, glm::vec3 pos, int variant, float scale) {
  auto* mi = parent->make_child<eng::MeshInstance3D>("Tree");
  mi->mesh = mesh(variant);
  mi->cast_shadow = true;
  mi->set_position(pos);
  mi->set_rotation({0.0f, float(variant) * YAW_PER_VARIANT, 0.0f});
  mi->set_scale(scale);
  return mi;
}

// References returned earlier by bark_material() and leaf_material() point into the cache and read
// null after this until the next request refills it.
void Trees::reset_cache() {
  cache() = Cache{};
}

}  // namespace glim
