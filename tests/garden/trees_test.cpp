// Covers garden/trees: the cached tree variants, their two surfaces, placing, and the limb tube.
#include "garden/trees.h"

#include <gtest/gtest.h>

#include "engine/render/nodes.h"
#include "engine/render/surface_builder.h"

namespace glim {
namespace {

TEST(Trees, VariantIsBuiltOnceAndTheSameEveryTime) {
  Trees::reset_cache();
  eng::MeshPtr a = Trees::mesh(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(Trees::mesh(0), a);  // the very same mesh
  auto bark = Trees::bark_material();
  ASSERT_EQ(a->surface_count(), 2);
  EXPECT_EQ(a->surface_material(0), bark);
  EXPECT_EQ(a->surface_material(1), Trees::leaf_material());
  EXPECT_EQ(a->surface_arrays(0).triangle_count(), size_t(7 * Trees::SIDES * 2));
  EXPECT_EQ(a->surface_arrays(1).triangle_count(), size_t(Trees::CARDS * 2));

  // Rebuilt from scratch, the variant comes out vertex for vertex the same; another differs.
  std::vector<glm::vec3> leaves0 = a->surface_arrays(1).positions;
  Trees::reset_cache();
  EXPECT_EQ(Trees::mesh(0)->surface_arrays(1).positions, leaves0);
  EXPECT_NE(Trees::mesh(1)->surface_arrays(1).positions, leaves0);
  EXPECT_NE(Trees::bark_material(), bark);  // made anew only after the reset
}

TEST(Trees, ShapeStaysWithinItsCrown) {
  Trees::reset_cache();
  for (int v : {0, 1}) {
    const eng::Aabb box = Trees::mesh(v)->aabb();
    // Trunk foot at the origin; the crown (half axes 1.6, 1.2, 1.6 above a 2-2.6 m trunk plus
    // 1.2) with cards up to 0.78 m from their centre.
    EXPECT_NEAR(box.min.y, -0.2f, 0.75f) << v;
    EXPECT_GT(box.max.y, 3.2f) << v;
    EXPECT_LT(box.max.y, 2.8f + 1.2f + 1.2f + 0.8f) << v;
    EXPECT_LT(std::max(-box.min.x, box.max.x), 0.2f + 2.2f + 0.8f) << v;
  }
}

TEST(Trees, PlaceTurnsByVariantWhateverThePosition) {
  eng::Node root;
  auto* t0 = Trees::place(&root, {3, 0, -2}, 0, 1.25f);
  auto* t1 = Trees::place(&root, {-8, 0, 5}, 1);
  EXPECT_EQ(t0->mesh, Trees::mesh(0));
  EXPECT_EQ(t1->mesh, Trees::mesh(1));
  EXPECT_FLOAT_EQ(t1->rotation().y - t0->rotation().y, 1.7f);
  EXPECT_EQ(t0->scale(), glm::vec3(1.25f));
  EXPECT_TRUE(t0->cast_shadow);
  EXPECT_EQ(t1->position(), glm::vec3(-8, 0, 5));
}

TEST(Trees, LimbIsAClosedTaperedTubeInAnyDirection) {
  struct Case {
    glm::vec3 a, b;
  } cases[] = {
      {{0, 0, 0}, {0, 2, 0}},        // upright
      {{0, 0, 0}, {0, 0.3f, -2}},    // along -z: takes +x as its reference
      {{1, 1, 1}, {1.1f, 1.0f, 3}},  // along +z
  };
  for (const auto& c : cases) {
    eng::SurfaceBuilder st;
    Trees::limb(st, c.a, c.b, 0.2f, 0.1f);
    const auto& arr = st.arrays();
    ASSERT_EQ(arr.positions.size(), size_t(Trees::SIDES * 6));
    glm::vec3 axis = glm::normalize(c.b - c.a);
    for (size_t i = 0; i < arr.positions.size(); i += 3) {
      glm::vec3 p0 = arr.positions[i], p1 = arr.positions[i + 1], p2 = arr.positions[i + 2];
      // Clockwise from outside: the outward normal is (p2 - p0) x (p1 - p0).
      glm::vec3 n = glm::cross(p2 - p0, p1 - p0);
      glm::vec3 mid = (p0 + p1 + p2) / 3.0f;
      glm::vec3 rel = mid - c.a;
      glm::vec3 radial = rel - axis * glm::dot(rel, axis);
      EXPECT_GT(glm::dot(n, radial), 0.0f) << "triangle faces inward";
      for (glm::vec3 p : {p0, p1, p2}) {
        glm::vec3 r = p - c.a;
        float along = glm::dot(r, axis);
        float off = glm::length(r - axis * along);
        float t = along / glm::length(c.b - c.a);
        EXPECT_NEAR(off, 0.2f + (0.1f - 0.2f) * t, 1e-4f);
      }
    }
  }
}

}  // namespace
}  // namespace glim
