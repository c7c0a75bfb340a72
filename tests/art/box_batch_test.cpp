// Box batches: the unrolled unit box, boxes sized, turned and moved, and a commit that puts a
// surface builder's triangles in front.
#include "art/box_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/surface_builder.h"

using namespace glim;

TEST(BoxBatch, TheUnitBoxIsThirtySixCornersWithFlatOutwardNormals) {
  const eng::SurfaceArrays& box = BoxBatch::unit_box();
  ASSERT_EQ(box.positions.size(), 36u);
  ASSERT_EQ(box.normals.size(), 36u);
  ASSERT_EQ(box.uvs.size(), 36u);
  for (size_t t = 0; t < 36; t += 3) {
    const glm::vec3 n = box.normals[t];
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(box.normals[t + k], n);
      // Every corner of a face lies on the face's own side of the box.
      EXPECT_NEAR(glm::dot(box.positions[t + k], n), 0.5f, 1e-6f);
    }
    // Clockwise seen from outside, as every mesh of the engine.
    const glm::vec3 a = box.positions[t], b = box.positions[t + 1], c = box.positions[t + 2];
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
  }
}

TEST(BoxBatch, BoxesAreSizedThenTurnedThenMoved) {
  BoxBatch batch;
  batch.add({2.0f, 0.1f, 1.0f}, {0.0f, 0.05f, 0.0f});
  const glm::mat3 quarter(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0));  // x -> -z
  batch.add({2.0f, 1.0f, 1.0f}, {10.0f, 0.0f, 0.0f}, quarter);
  ASSERT_EQ(batch.verts().size(), 72u);
  eng::Aabb first, second;
  for (size_t i = 0; i < 36; ++i) first.expand(batch.verts()[i]);
  for (size_t i = 36; i < 72; ++i) second.expand(batch.verts()[i]);
  EXPECT_NEAR(first.min.x, -1.0f, 1e-6f);
  EXPECT_NEAR(first.max.x, 1.0f, 1e-6f);
  EXPECT_NEAR(first.min.y, 0.0f, 1e-6f);
  EXPECT_NEAR(first.max.y, 0.1f, 1e-6f);
  EXPECT_NEAR(first.min.z, -0.5f, 1e-6f);
  EXPECT_NEAR(first.max.z, 0.5f, 1e-6f);
  EXPECT_NEAR(second.size().z, 2.0f, 1e-6f);
  EXPECT_NEAR(second.size().x, 1.0f, 1e-6f);
  EXPECT_NEAR(second.center().x, 10.0f, 1e-6f);
  // Normals turn with the box and stay unit length.
  for (size_t i = 36; i < 72; ++i) {
    EXPECT_NEAR(glm::length(batch.normals()[i]), 1.0f, 1e-6f);
    EXPECT_EQ(batch.normals()[i], quarter * BoxBatch::unit_box().normals[i - 36]);
  }
}

TEST(BoxBatch, CommitPutsTheBuildersTrianglesFirstWithZeroCoordinatesWhenItHasNone) {
  BoxBatch batch;
  batch.add(glm::vec3(1.0f), glm::vec3(0.0f));
  eng::SurfaceBuilder st;
  st.set_normal({0, 1, 0});
  for (glm::vec3 p :
       {glm::vec3(5, 0, 0), glm::vec3(5, 0, 1), glm::vec3(6, 0, 0), glm::vec3(6, 0, 1)})
    st.add_vertex(p);
  st.add_triangle(0, 1, 2);
  st.add_triangle(2, 1, 3);

  eng::MeshPtr mesh = batch.commit(&st);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->surface_count(), 1);
  const eng::SurfaceArrays& a = mesh->surface_arrays(0);
  ASSERT_EQ(a.positions.size(), 6u + 36u);
  EXPECT_EQ(a.normals.size(), a.positions.size());
  EXPECT_EQ(a.uvs.size(), a.positions.size());
  EXPECT_FALSE(a.indexed());
  EXPECT_EQ(a.positions[3], glm::vec3(6, 0, 0));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(a.uvs[i], glm::vec2(0.0f));
  for (size_t i = 0; i < 36; ++i) EXPECT_EQ(a.uvs[6 + i], BoxBatch::unit_box().uvs[i]);
  // The batch keeps its lists, and a builder alone is enough.
  EXPECT_EQ(batch.verts().size(), 36u);
  BoxBatch none;
  ASSERT_TRUE(none.commit(&st));
  EXPECT_EQ(none.commit(&st)->surface_arrays(0).positions.size(), 6u);
}

TEST(BoxBatch, NothingToCommitIsRefusedWithOneLogLine) {
  std::vector<std::string> lines;
  eng::set_log_sink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  eng::set_refusal_asserts(false);
  BoxBatch empty;
  EXPECT_FALSE(empty.commit());
  EXPECT_EQ(lines.size(), 1u);
  eng::set_refusal_asserts(true);
  eng::set_log_sink(nullptr);
}
