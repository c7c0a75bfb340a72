// Particles, the scene walk for statistics, and subtree bounds (no GL needed).
// Covers: engine/render/particles.cpp, scene_stats.cpp.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

TEST(Particles, KeepAboutTheirAmountAliveInsideTheBoxAndFallWithGravity) {
  SceneTree tree;
  auto* p = tree.root()->make_child<CpuParticles3D>();
  p->set_position({0, 5, 0});
  p->amount = 200;
  p->lifetime = 0.9f;
  p->emission_box = {7, 0.5f, 7};
  p->direction = {0.1f, -1, 0};
  p->spread = 3.0f;
  p->speed_min = 7;
  p->speed_max = 9;
  p->gravity = {0, -4, 0};
  p->mesh = make_mesh(quad_arrays({0.008f, 0.28f}));
  // These 120 steps of 1/60 s cover 2 s, more than two lifetimes of 0.9 s, so the count is checked
  // after the first particles have died and been replaced.
  for (int i = 0; i < 120; ++i) tree.step(1.0 / 60.0);
  EXPECT_GT(p->alive_count(), 170);
  EXPECT_LE(p->alive_count(), 200);

  RenderList list;
  list.camera.look_at({0, 1, 10}, {0, 1, 0});
  gather_world(tree.root(), list);
  ASSERT_EQ(list.items.size(), 1u);
  // Nothing is rendered here, so the test runs the before_draw hooks itself with the list's
  // camera; the instance count and bounds are read only after them.
  for (auto& fn : list.before_draw) fn(list.camera);
  const MultiMesh& mm = *list.items[0].multimesh;
  EXPECT_EQ(mm.drawn_instance_count(), p->alive_count());
  const Aabb& b = list.items[0].world_aabb;
  // Drops start in the box round (0, 5, 0) and fall at least 7 m/s for up to 0.9 s.
  EXPECT_GE(b.min.x, -8.5f);
  // Sideways reach is the 7 m half box plus drift. At 9 m/s for 0.9 s a drop travels 8.1 m, of
  // which the 0.1 tilt gives about 0.8 m and a 3 degree spread about 0.4 m, so 8.5 still holds.
  EXPECT_LE(b.max.x, 8.5f);
  EXPECT_LE(b.max.y, 5.6f);
  // The floor is 5 - 8.1 - 2 - 1 = -6.1: the fastest fall over a whole life, gravity taken over a
  // full second, and 1 m to cover the box's half height and the quad.
  EXPECT_GT(b.min.y, 5.0f - 0.9f * 9.0f - 0.5f * 4.0f - 1.0f);

  p->emitting = false;
  // One second without emission outlasts the 0.9 s lifetime, so even the youngest particle must be
  // gone.
  for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
  EXPECT_EQ(p->alive_count(), 0);
}

TEST(Particles, CameraFacingTurnsEachParticleAboutTheVerticalAxis) {
  SceneTree tree;
  auto* p = tree.root()->make_child<CpuParticles3D>();
  p->amount = 4;
  p->lifetime = 2.0f;
  p->speed_min = p->speed_max = 0.0f;
  p->gravity = {0, 0, 0};
  p->face_camera_y = true;
  p->mesh = make_mesh(quad_arrays());
  // Half of the 2 s lifetime, so particles born in this step are still alive when the list is
  // gathered.
  tree.step(1.0);
  RenderList list;
  list.camera.look_at({5, 3, 0}, {0, 0, 0});
  gather_world(tree.root(), list);
  ASSERT_EQ(list.items.size(), 1u);
  for (auto& fn : list.before_draw) fn(list.camera);
  glm::mat4 m = list.items[0].multimesh->instance_transform(0);
  // With w = 0 the translation drops out, leaving only where the quad's +z axis points.
  glm::vec3 facing = glm::normalize(glm::vec3(m * glm::vec4(0, 0, 1, 0)));
  // The camera sits at (5, 3, 0), 3 m up, yet the quad must not tilt: only the horizontal part
  // counts, giving (1, 0, 0).
  EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
  EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
}

TEST(SceneStats, ListsMeshesInstancesLightsAndViews) {
  SceneTree tree;
  Node* root = tree.root();
  auto* m = root->make_child<MeshInstance3D>(make_mesh(box_arrays()));
  m->set_name("crate");
  auto mm = std::make_shared<MultiMesh>();
  mm->mesh = make_mesh(box_arrays());
  mm->set_instance_count(10);
  mm->set_visible_instance_count(4);
  root->make_child<MultiMeshInstance3D>(mm);
  root->make_child<DirectionalLight3D>();
  root->make_child<OmniLight3D>();
  auto* v = root->make_child<SubView>(glm::ivec2(8, 4));
  // Hidden and nested in the view: it still counts as a mesh node, but adds no triangles.
  v->make_child<MeshInstance3D>(make_mesh(box_arrays()))->set_visible(false);
  SceneStats s = scene_stats(root);
  EXPECT_EQ(s.mesh_nodes, 2);
  EXPECT_EQ(s.multimesh_nodes, 1);
  EXPECT_EQ(s.instances, 4);
  EXPECT_EQ(s.lights, 2);
  EXPECT_EQ(s.views, 1);
  // One visible box of 12 triangles plus the 4 shown instances of 10, at 12 each, makes 60.
  EXPECT_EQ(s.triangles, 12 + 4 * 12);  // the hidden mesh does not count
}

TEST(SubtreeBounds, WorldAndLocalThroughRotationAndScale) {
  SceneTree tree;
  auto* holder = tree.root()->make_child<Node3D>();
  holder->set_position({10, 0, 0});
  holder->set_rotation({0, glm::radians(90.0f), 0});
  auto* a = holder->make_child<MeshInstance3D>(make_mesh(box_arrays({2, 1, 1})));
  a->set_position({0, 0.5f, 0});
  auto* b = holder->make_child<MeshInstance3D>(make_mesh(box_arrays({1, 1, 1})));
  b->set_position({3, 0, 0});
  b->set_scale(2.0f);
  // In the holder's space, a spans x -1 to 1 and y 0 to 1; b, doubled in size about x = 3, spans x
  // 2 to 4 and y -1 to 1.
  Aabb local = subtree_bounds(holder, false);
  EXPECT_NEAR(local.min.x, -1.0f, 1e-4f);
  EXPECT_NEAR(local.max.x, 4.0f, 1e-4f);
  EXPECT_NEAR(local.min.y, -1.0f, 1e-4f);
  EXPECT_NEAR(local.max.y, 1.0f, 1e-4f);
  Aabb world = subtree_bounds(holder, true);
  // Turned 90 degrees about y: local +x points along world -z.
  EXPECT_NEAR(world.min.z, -4.0f, 1e-4f);
  EXPECT_NEAR(world.max.z, 1.0f, 1e-4f);
  EXPECT_NEAR(world.center().x, 10.0f, 1e-4f);
  b->set_visible(false);
  // Without b only a is left, ending at x = 1; passing true as the third argument brings hidden
  // nodes back in.
  EXPECT_NEAR(subtree_bounds(holder, false).max.x, 1.0f, 1e-4f);
  EXPECT_NEAR(subtree_bounds(holder, false, true).max.x, 4.0f, 1e-4f);
}
