// Primitive shapes, the surface builder and mesh merging (CPU only, no GL needed).
// Covers: engine/render/primitives.cpp, surface_builder.cpp, mesh.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"

using namespace eng;

namespace {

// Largest deviation from "clockwise seen from outside" over all triangles: the right-hand normal
// of a clockwise triangle points against its vertex normals.
int counter_clockwise_triangles(const SurfaceArrays& a) {
  SurfaceArrays u = a.unindexed();
  int bad = 0;
  for (size_t t = 0; t + 2 < u.positions.size(); t += 3) {
    glm::vec3 g =
        glm::cross(u.positions[t + 1] - u.positions[t], u.positions[t + 2] - u.positions[t]);
    glm::vec3 n = u.normals[t] + u.normals[t + 1] + u.normals[t + 2];
    if (glm::length(g) > 1e-9f && glm::dot(glm::normalize(g), glm::normalize(n)) > 0.05f) ++bad;
  }
  return bad;
}

}  // namespace

TEST(Primitives, EveryShapeIsClockwiseFromOutsideWithUsableTangents) {
  struct Case {
    const char* name;
    SurfaceArrays a;
  } cases[] = {
      {"box", box_arrays({2, 1, 0.5f})},
      {"sphere", sphere_arrays(0.5f, 1.0f, 16, 8)},
      {"hemisphere", sphere_arrays(1.0f, 2.0f, 40, 20, true)},
      {"cylinder", cylinder_arrays(0.5f, 0.5f, 2.0f, 12, 2)},
      {"cone", cylinder_arrays(0.0f, 0.5f, 1.0f, 12, 1)},
      {"rod", cylinder_arrays(0.8f, 1.0f, 1.0f, 6, 1)},
      {"capsule", capsule_arrays(0.3f, 1.5f, 12, 4)},
      {"quad", quad_arrays({1, 2})},
      {"plane", plane_arrays({2, 2}, 3, 2)},
      {"disc", disc_arrays(0.5f, 10)},
      {"torus", torus_arrays(0.5f, 1.0f, 16, 8)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.a.positions.empty());
    ASSERT_EQ(c.a.normals.size(), c.a.positions.size());
    ASSERT_EQ(c.a.tangents.size(), c.a.positions.size());
    ASSERT_EQ(c.a.uvs.size(), c.a.positions.size());
    EXPECT_EQ(counter_clockwise_triangles(c.a), 0);
    for (size_t i = 0; i < c.a.positions.size(); ++i) {
      EXPECT_NEAR(glm::dot(glm::vec3(c.a.tangents[i]), c.a.normals[i]), 0.0f, 1e-3f);
      EXPECT_EQ(std::abs(c.a.tangents[i].w), 1.0f);
    }
  }
}

TEST(Primitives, SphereRowsAndExtents) {
  // 32 segments, 16 rings: 18 rows of 33 vertices; no row on the equator, so the width falls
  // short of the diameter by the factor sin(8 pi / 17), while the poles are exact.
  SurfaceArrays s = sphere_arrays(1.0f, 2.0f, 32, 16);
  EXPECT_EQ(s.positions.size(), 18u * 33u);
  Aabb b = s.bounds();
  EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
  EXPECT_NEAR(b.min.y, -1.0f, 1e-5f);
  EXPECT_NEAR(b.max.x, std::sin(8.0f * 3.14159265f / 17.0f), 1e-3f);

  // The dome stands on y = 0 with a closed flat base facing down.
  SurfaceArrays d = sphere_arrays(1.0f, 2.0f, 40, 20, true);
  Aabb db = d.bounds();
  EXPECT_NEAR(db.min.y, 0.0f, 1e-6f);
  EXPECT_NEAR(db.max.y, 1.0f, 1e-5f);
  EXPECT_NEAR(db.max.x, 0.997f, 1e-3f);
  int down = 0;
  for (size_t i = 0; i < d.positions.size(); ++i)
    if (d.positions[i].y == 0.0f && d.normals[i].y < -0.99f) ++down;
  EXPECT_GT(down, 40 * 5);
}

TEST(Primitives, ConeSideNormalsLeanWithTheSlope) {
  SurfaceArrays c = cylinder_arrays(0.0f, 1.0f, 1.0f, 8, 0, false, true);
  // A 45 degree cone: side normals point half up.
  for (size_t i = 0; i < c.positions.size(); ++i) {
    if (c.normals[i].y > 0.0f) {
      EXPECT_NEAR(c.normals[i].y, std::sqrt(0.5f), 1e-4f);
    }
  }
  EXPECT_NEAR(c.bounds().min.y, -0.5f, 1e-6f);
  EXPECT_NEAR(c.bounds().max.y, 0.5f, 1e-6f);
}

TEST(SurfaceArrays, TransformMovesNormalsByTheInverseTransposeAndKeepsMirroredFacesOutward) {
  SurfaceArrays q = quad_arrays({1, 1});
  // A slanted quad squashed along x: the normal must not simply follow the scale.
  glm::mat4 rot = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0));
  glm::mat4 squash = glm::scale(glm::mat4(1.0f), glm::vec3(0.25f, 1.0f, 1.0f));
  SurfaceArrays t = q.transformed(squash * rot);
  glm::vec3 e1 = t.positions[1] - t.positions[0], e2 = t.positions[2] - t.positions[0];
  glm::vec3 geometric = glm::normalize(glm::cross(e2, e1));
  EXPECT_NEAR(glm::dot(geometric, t.normals[0]), 1.0f, 1e-4f);

  SurfaceArrays m = box_arrays().transformed(glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
  EXPECT_EQ(counter_clockwise_triangles(m), 0);
  EXPECT_EQ(counter_clockwise_triangles(box_arrays().unindexed().transformed(
                glm::scale(glm::mat4(1.0f), glm::vec3(1, -2, 1)))),
            0);
}

TEST(SurfaceBuilder, MergesEqualVerticesAndSmoothsNormalsAcrossSeams) {
  SurfaceBuilder b;
  // Two triangles of a square given as six separate vertices.
  glm::vec3 p[6] = {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  b.set_color({1, 0, 0, 1});
  for (auto& v : p) b.add_vertex(v);
  b.index();
  EXPECT_EQ(b.vertex_count(), 4u);
  EXPECT_EQ(b.arrays().indices.size(), 6u);
  b.generate_normals();
  for (auto& n : b.arrays().normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);  // clockwise seen from above
  ASSERT_EQ(b.arrays().colors.size(), 4u);

  // A cube whose faces do not share vertices gets corner normals pointing out near the diagonal
  // (each face weighs in by the area of its triangles at that corner).
  SurfaceBuilder c;
  c.append(box_arrays());
  c.generate_normals(true);
  const auto& a = c.arrays();
  for (size_t i = 0; i < a.positions.size(); ++i)
    EXPECT_GT(glm::dot(a.normals[i], glm::normalize(a.positions[i])), 0.9f) << i;
  c.generate_tangents();
  EXPECT_EQ(c.arrays().tangents.size(), a.positions.size());
}

TEST(MeshMerger, OneSurfacePerMaterialInOrderOfFirstUse) {
  auto red = std::make_shared<StandardMaterial>(), blue = std::make_shared<StandardMaterial>();
  auto box = make_mesh(box_arrays(), red);
  MeshMerger m;
  m.add(*box, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
  m.add(sphere_arrays(0.5f, 1.0f, 8, 4), glm::mat4(1.0f), blue);
  m.add(*box, glm::translate(glm::mat4(1.0f), glm::vec3(-5, 0, 0)));
  MeshPtr out = m.commit();
  ASSERT_EQ(out->surface_count(), 2);
  EXPECT_EQ(out->surface_material(0), red);
  EXPECT_EQ(out->surface_material(1), blue);
  EXPECT_EQ(out->surface_arrays(0).triangle_count(), 24u);
  EXPECT_NEAR(out->aabb().min.x, -5.5f, 1e-5f);
  EXPECT_NEAR(out->aabb().max.x, 5.5f, 1e-5f);
}
