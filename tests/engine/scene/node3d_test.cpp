#include "engine/scene/node3d.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/scene/scene_tree.h"

namespace {

using eng::Node3D;

void expect_vec(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

glm::vec3 apply(const glm::mat4& m, glm::vec3 p) {
  return glm::vec3(m * glm::vec4(p, 1.0f));
}

TEST(Node3D, EulerOrderIsYawThenPitchThenRoll) {
  // Rotating the forward axis -Z: roll leaves it alone, pitch tips it up, yaw turns it.
  // Yaw turns about the world Y, pitch about the turned X, roll about the final Z.
  const float q = eng::PI / 2;
  struct Case {
    glm::vec3 rot;
    glm::vec3 v;
    glm::vec3 out;
  } cases[] = {
      {{0, q, 0}, {0, 0, -1}, {-1, 0, 0}},  // yaw 90: forward turns to -X
      {{q, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // pitch 90: forward tips up
      {{0, 0, q}, {1, 0, 0}, {0, 1, 0}},    // roll 90: right turns up
      // Pitch then yaw: the tipped-up forward stays up whatever the yaw.
      {{q, q, 0}, {0, 0, -1}, {0, 1, 0}},
      // Roll then yaw: right -> up (roll) stays up under yaw.
      {{0, q, q}, {1, 0, 0}, {0, 1, 0}},
      // Pitch leaves the right axis alone; yaw then turns it to -Z.
      {{q, q, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (auto& c : cases) expect_vec(apply(Node3D::euler_matrix(c.rot), c.v), c.out);
}

TEST(Node3D, GlobalTransformChainsAndFollowsChanges) {
  eng::SceneTree tree;
  auto* body = tree.root()->make_child<Node3D>("body");
  auto* plain = body->make_child<eng::Node>("group");  // passes the transform through
  auto* head = plain->make_child<Node3D>("head");
  body->set_position({10, 0, 0});
  body->set_rotation({0, eng::PI / 2, 0});
  body->set_scale(2.0f);
  head->set_position({0, 1, -1});
  expect_vec(head->global_position(), {8, 2, 0});  // (0,1,-1)*2 -> yaw -> +(10,0,0)

  // Changing the parent later updates the cached child transform.
  body->set_position({0, 0, 0});
  expect_vec(head->global_position(), {-2, 2, 0});
  body->set_rotation({0, 0, 0});
  body->set_scale(1.0f);
  expect_vec(head->global_position(), {0, 1, -1});

  // set_global_position works through the parent's transform.
  body->set_position({5, 0, 0});
  head->set_global_position({1, 1, 1});
  expect_vec(head->position(), {-4, 1, 1});
  expect_vec(head->global_position(), {1, 1, 1});

  // Reparenting re-bases the global transform.
  ASSERT_TRUE(head->reparent(tree.root()));
  expect_vec(head->global_position(), {-4, 1, 1});
}

TEST(Node3D, VisibilityInTree) {
  eng::SceneTree tree;
  auto* a = tree.root()->make_child<Node3D>("a");
  auto* b = a->make_child<eng::Node>("plain")->make_child<Node3D>("b");
  int changes = 0;
  a->visibility_changed.connect(nullptr, [&] { ++changes; });
  EXPECT_TRUE(b->is_visible_in_tree());
  a->set_visible(false);
  a->set_visible(false);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->visible());
  EXPECT_FALSE(b->is_visible_in_tree());
  a->set_visible(true);
  EXPECT_TRUE(b->is_visible_in_tree());
  Node3D loose;
  EXPECT_FALSE(loose.is_visible_in_tree());  // outside a tree nothing is shown
}

}  // namespace
