// Covers garden/backyard: the yard's four lists, its merged geometry, and the gate in the fence.
#include "garden/backyard.h"

#include <gtest/gtest.h>

#include "engine/render/nodes.h"
#include "garden/walker.h"
#include "scenery_fixture.h"

namespace glim {
namespace {

using garden_test::SceneryRoot;

eng::MeshInstance3D* static_mesh(eng::Node* root, const std::string& key) {
  for (size_t i = 0; i < root->child_count(); ++i)
    if (root->child(i)->name() == "Static_" + key)
      return dynamic_cast<eng::MeshInstance3D*>(root->child(i));
  return nullptr;
}

TEST(Backyard, ListsWithEveryModelPresent) {
  SceneryRoot res(garden_test::all_scenery_models());
  eng::Node parent;
  Backyard yard;
  yard.build(&parent);
  ASSERT_EQ(yard.root->name(), "Backyard");
  ASSERT_EQ(yard.circles->size(), 16u);
  EXPECT_EQ((*yard.circles)[0].c, Backyard::POND);
  EXPECT_NEAR((*yard.circles)[0].r, 1.323f, 1e-4f);
  EXPECT_NEAR((*yard.circles)[3].r, 0.42f, 1e-5f);  // the third tree, beyond the left fence
  EXPECT_EQ((*yard.circles)[3].c, glm::vec2(-12.5f, -2.0f));
  EXPECT_EQ(yard.segments.size(), 15u);
  EXPECT_EQ(yard.segments[0].a, glm::vec2(-8.0f, -6.95f));
  EXPECT_EQ(yard.segments[5].b, glm::vec2(-9.0f, 9.0f));   // left wing ends at the yard corner
  EXPECT_EQ(yard.segments[7].a, glm::vec2(-8.6f, -3.0f));  // bed 1's first side
  EXPECT_EQ(yard.flower_spots.size(), 105u);
  EXPECT_FLOAT_EQ(yard.flower_spots[11].y, Backyard::BED_H);  // bed 1 after the pond's 11
  EXPECT_FLOAT_EQ(yard.flower_spots[75].y, 0.36f);            // planter box
  EXPECT_FLOAT_EQ(yard.flower_spots[104].y, 0.0f);            // lawn
  ASSERT_EQ(yard.grass_masks.size(), 5u);
  EXPECT_NEAR(yard.grass_masks[4].x, 2.0475f, 1e-4f);
  EXPECT_NEAR(yard.grass_masks[4].w, 3.105f, 1e-4f);
  for (const auto& s : yard.flower_spots) {
    EXPECT_GE(s.x, -9.0f);
    EXPECT_LE(s.x, 9.0f);
  }
  // A prop's circle sits on its settled footprint: the gnome's is centred on its target.
  EXPECT_NEAR((*yard.circles)[14].c.x, -6.6f, 1e-3f);
  EXPECT_NEAR((*yard.circles)[14].c.y, 1.6f, 1e-3f);
}

TEST(Backyard, MissingModelsDropOnlyTheirOwnEntries) {
  std::vector<glm::vec3> all_spots;
  {
    SceneryRoot res(garden_test::all_scenery_models());
    eng::Node p;
    Backyard y;
    y.build(&p);
    all_spots = y.flower_spots;
  }
  SceneryRoot res(garden_test::without(garden_test::all_scenery_models(), "dandelion_01"));
  eng::Node p;
  Backyard y;
  y.build(&p);
  EXPECT_EQ(y.circles->size(), 16u);
  EXPECT_EQ(y.segments.size(), 15u);
  EXPECT_EQ(y.grass_masks.size(), 5u);
  // Only the dandelions' spots go: ten in bed 1, six in bed 2, one in the planter, nine on the
  // lawn; the pond edge is untouched.
  EXPECT_EQ(y.flower_spots.size(), 105u - 10u - 6u - 1u - 9u);
  EXPECT_TRUE(std::equal(all_spots.begin(), all_spots.begin() + 11, y.flower_spots.begin()));

  SceneryRoot bare;
  eng::Node p2;
  Backyard empty;
  empty.build(&p2);
  EXPECT_EQ(empty.circles->size(), 9u);  // pond and trees only
  EXPECT_TRUE(empty.flower_spots.empty());
  EXPECT_EQ(empty.segments.size(), 15u);
}

TEST(Backyard, StaticGeometryIsOneMeshPerMaterialAndTheSameEveryBuild) {
  SceneryRoot res;
  eng::Node p1, p2;
  Backyard a, b;
  a.build(&p1);
  b.build(&p2);
  auto* fence = static_mesh(a.root, "fence");
  auto* post = static_mesh(a.root, "post");
  ASSERT_TRUE(fence && post);
  // Every picket of the six runs is a box of 12 triangles, all in the one fence mesh.
  EXPECT_EQ(fence->mesh->triangle_count(), (2 * 106 + 2 * 53 + 2 * 273) * 12);
  EXPECT_EQ(post->mesh->triangle_count(), ((2 * 9 + 2 * 5 + 2 * 21) + 6 * 2) * 12);
  EXPECT_EQ(fence->material_override, a.material("fence"));
  for (const char* key :
       {"plaster", "roof", "glass", "paving", "pond_mud", "lily", "lily_flower"}) {
    auto* ma = static_mesh(a.root, key);
    auto* mb = static_mesh(b.root, key);
    ASSERT_TRUE(ma && mb) << key;
    EXPECT_EQ(ma->mesh->surface_arrays(0).positions, mb->mesh->surface_arrays(0).positions) << key;
  }
  // 15 stepping stones, one box each.
  EXPECT_EQ(static_mesh(a.root, "paving")->mesh->triangle_count(), 15 * 12);
  EXPECT_EQ(a.material("unknown"), nullptr);
}

TEST(Backyard, TheGateIsTheOnlyWayOut) {
  SceneryRoot res;
  eng::Node p;
  Backyard yard;
  yard.build(&p);
  Walker w(GARDEN_WALK);
  w.segments = yard.segments;
  struct Case {
    glm::vec3 at;
    bool passes;
  } cases[] = {
      {{0.0f, 0.0f, 9.0f}, true},  {{0.69f, 0.0f, 9.0f}, true}, {{-0.69f, 0.0f, 9.0f}, true},
      {{0.8f, 0.0f, 9.0f}, false}, {{5.0f, 0.0f, 9.0f}, false}, {{-30.0f, 0.0f, 9.0f}, false},
      {{9.0f, 0.0f, 0.0f}, false},
  };
  for (const auto& c : cases) {
    glm::vec3 r = w._resolve(c.at);
    EXPECT_EQ(glm::length(r - c.at) < 1e-5f, c.passes) << c.at.x << "," << c.at.z;
  }
}

}  // namespace
}  // namespace glim
