// Ground-plane geometry: settling nodes on a floor, spreading footprint circles, clamping,
// the overlap test and pushing a point out of obstacle circles.
#include "art/footprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/nodes.h"
#include "engine/render/primitives.h"

using namespace glim;

namespace {

FootprintItem item(float x, float z, float r, bool fixed = false) {
  FootprintItem it;
  it.p = {x, z};
  it.r = r;
  it.fixed = fixed;
  return it;
}

const GroundRect ROOM{-1.0f, -1.0f, 2.0f, 2.0f};

}  // namespace

TEST(FootprintBounds, MergesNestedMeshesThroughTheirTransformsAndSkipsInstancedCopies) {
  eng::Node3D root;
  root.set_position({1.0f, 0.0f, 0.0f});
  auto* arm = root.make_child<eng::Node3D>();
  arm->set_rotation({0.0f, glm::half_pi<float>(), 0.0f});
  arm->set_scale(2.0f);
  // A 1 x 1 x 2 box: turned a quarter about y and doubled it spans 4 along x and 2 along z.
  arm->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({1.0f, 1.0f, 2.0f})));
  auto mm = std::make_shared<eng::MultiMesh>();
  mm->mesh = eng::make_mesh(eng::box_arrays(glm::vec3(50.0f)));
  mm->set_instance_count(1);
  root.make_child<eng::MultiMeshInstance3D>(mm);
  root.make_child<eng::MeshInstance3D>();  // carries no mesh

  const eng::Aabb a = Footprint::world_aabb(&root);
  EXPECT_NEAR(a.min.x, -1.0f, 1e-5f);
  EXPECT_NEAR(a.max.x, 3.0f, 1e-5f);
  EXPECT_NEAR(a.min.y, -1.0f, 1e-5f);
  EXPECT_NEAR(a.max.z, 1.0f, 1e-5f);
  const GroundRect r = Footprint::rect_xz(a);
  EXPECT_NEAR(r.x, -1.0f, 1e-5f);
  EXPECT_NEAR(r.z, -1.0f, 1e-5f);
  EXPECT_NEAR(r.w, 4.0f, 1e-5f);
  EXPECT_NEAR(r.d, 2.0f, 1e-5f);

  eng::Node3D bare;
  bare.make_child<eng::Node3D>()->set_position({3.0f, 3.0f, 3.0f});
  const eng::Aabb none = Footprint::world_aabb(&bare);
  EXPECT_EQ(none.min, glm::vec3(0.0f));
  EXPECT_EQ(none.max, glm::vec3(0.0f));
}

TEST(FootprintSettle, StandsTheBoundsOnTheFloorCentredOnTheTargetAndMeasuresAfterTheMove) {
  eng::Node3D room;
  room.set_position({0.0f, 0.5f, 0.0f});
  auto* n = room.make_child<eng::Node3D>();
  n->set_rotation({0.0f, 0.3f, 0.0f});
  auto* mi =
      n->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({0.4f, 0.2f, 0.2f})));
  mi->set_position({0.5f, -0.7f, 0.1f});

  const GroundRect r = Footprint::settle(n, {2.0f, -1.0f}, 0.75f);
  const eng::Aabb a = Footprint::world_aabb(n);
  EXPECT_NEAR(a.center().x, 2.0f, 1e-5f);
  EXPECT_NEAR(a.center().z, -1.0f, 1e-5f);
  EXPECT_NEAR(a.min.y, 0.75f, 1e-5f);
  EXPECT_NEAR(r.x + r.w / 2, 2.0f, 1e-5f);
  EXPECT_NEAR(r.z + r.d / 2, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(n->rotation().y, 0.3f);

  // Already in place: nothing moves.
  const glm::vec3 before = n->position();
  const GroundRect again = Footprint::settle(n, {2.0f, -1.0f}, 0.75f);
  EXPECT_NEAR(glm::length(n->position() - before), 0.0f, 1e-5f);
  EXPECT_NEAR(again.w, r.w, 1e-5f);
}

TEST(FootprintRelax, SpreadsOverlappingItemsAndLeavesFixedOnesWhereTheyAre) {
  std::vector<FootprintItem> items{item(0.0f, 0.0f, 0.2f, true), item(0.1f, 0.0f, 0.2f),
                                   item(0.1f, 0.1f, 0.15f), item(-0.1f, 0.05f, 0.1f)};
  items[1].uid = 7;
  EXPECT_TRUE(Footprint::relax(items, ROOM));
  EXPECT_EQ(items[0].p, GroundPoint(0.0f, 0.0f));
  EXPECT_EQ(items[1].uid, 7);
  EXPECT_FALSE(Footprint::any_overlap(items));
  for (const FootprintItem& it : items) {
    EXPECT_GE(it.p.x - it.r, ROOM.x - 1e-5f);
    EXPECT_LE(it.p.y + it.r, ROOM.z + ROOM.d + 1e-5f);
  }
}

TEST(FootprintRelax, EdgeCasesOfTheSweep) {
  // Two fixed items overlap: nothing can move, which counts as settled.
  std::vector<FootprintItem> fixed{item(0.0f, 0.0f, 0.2f, true), item(0.1f, 0.0f, 0.2f, true)};
  EXPECT_TRUE(Footprint::relax(fixed, ROOM));
  EXPECT_TRUE(Footprint::any_overlap(fixed));

  // Alone and outside the rectangle: clamped in before the first quiet sweep returns.
  std::vector<FootprintItem> outside{item(5.0f, -5.0f, 0.1f)};
  EXPECT_TRUE(Footprint::relax(outside, ROOM));
  EXPECT_NEAR(outside[0].p.x, 0.9f, 1e-6f);
  EXPECT_NEAR(outside[0].p.y, -0.9f, 1e-6f);

  // Same centre: they part along the angle 2.4 i from +x, half the distance each.
  std::vector<FootprintItem> same{item(0.0f, 0.0f, 0.1f), item(0.0f, 0.0f, 0.1f)};
  (void)Footprint::relax(same, ROOM, 1);
  EXPECT_NEAR(same[0].p.x, -0.1f, 1e-6f);
  EXPECT_NEAR(same[1].p.x, 0.1f, 1e-6f);
  EXPECT_NEAR(same[1].p.y, 0.0f, 1e-6f);

  // Too many items for the rectangle: the clamp keeps bringing overlaps back.
  std::vector<FootprintItem> crowd;
  for (int i = 0; i < 6; ++i) crowd.push_back(item(0.01f * i, 0.0f, 0.4f));
  EXPECT_FALSE(Footprint::relax(crowd, ROOM));
}

TEST(FootprintClamp, KeepsTheCircleInsideAndTestsTheLowerLimitFirst) {
  const GroundRect b{0.0f, 0.0f, 1.0f, 0.5f};
  struct Case {
    GroundPoint p;
    float r;
    GroundPoint want;
  };
  const Case cases[] = {
      {{0.5f, 0.25f}, 0.1f, {0.5f, 0.25f}},   // inside
      {{-1.0f, 0.25f}, 0.1f, {0.1f, 0.25f}},  // left edge
      {{2.0f, 0.9f}, 0.1f, {0.9f, 0.4f}},     // far corner
      {{0.2f, 0.1f}, 0.6f, {0.6f, 0.6f}},     // wider than the rectangle, below the lower limit
      {{0.8f, 0.3f}, 0.6f, {0.4f, 0.6f}},     // x above it: the upper limit
  };
  for (const Case& c : cases) {
    const GroundPoint got = Footprint::clamp_circle(c.p, c.r, b);
    EXPECT_NEAR(got.x, c.want.x, 1e-6f) << c.p.x << "," << c.p.y << " r " << c.r;
    EXPECT_NEAR(got.y, c.want.y, 1e-6f) << c.p.x << "," << c.p.y << " r " << c.r;
  }
}

TEST(FootprintOverlap, TouchingAndTolerancedCirclesDoNotCount) {
  struct Case {
    float gap;  // distance between the rims (negative: overlap)
    bool overlap;
  };
  const Case cases[] = {{0.1f, false}, {0.0f, false}, {-0.0015f, false}, {-0.003f, true}};
  for (const Case& c : cases) {
    std::vector<FootprintItem> items{item(0.0f, 0.0f, 0.25f, true),
                                     item(0.5f + c.gap, 0.0f, 0.25f, true)};
    EXPECT_EQ(Footprint::any_overlap(items), c.overlap) << c.gap;
  }
  EXPECT_FALSE(Footprint::any_overlap(std::vector<FootprintItem>{}));
}

TEST(FootprintPushOut, OnePassOverTheObstaclesInOrder) {
  const std::vector<ObstacleCircle> two{{{0.0f, 0.0f}, 0.5f}, {{1.0f, 0.0f}, 0.5f, false}};
  // Between two touching obstacles: pushed out of the first, then out of the second, which
  // puts it back into the first (one pass only).
  GroundPoint p = Footprint::push_out({0.45f, 0.1f}, 0.1f, two);
  EXPECT_NEAR(glm::distance(p, two[1].c), 0.6f, 1e-5f);
  EXPECT_LT(glm::distance(p, two[0].c), 0.6f);

  // At a centre exactly: straight out along +x.
  const GroundPoint c = Footprint::push_out({0.0f, 0.0f}, 0.1f, std::span(two).first(1));
  EXPECT_NEAR(c.x, 0.6f, 1e-6f);
  EXPECT_NEAR(c.y, 0.0f, 1e-6f);

  // Clear of every rim, or no obstacles at all: the very same bits come back.
  const GroundPoint clear{0.3f, 0.7000001f};
  const GroundPoint got = Footprint::push_out(clear, 0.1f, two);
  EXPECT_EQ(std::memcmp(&got, &clear, sizeof clear), 0);
  EXPECT_EQ(Footprint::push_out(clear, 0.1f, {}), clear);
}
