// Views: the window view and offscreen SubViews each draw their own world.
#include "engine/render/view.h"

#include "engine/render/primitives.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "gl_fixture.h"

using namespace eng;

namespace {

std::shared_ptr<StandardMaterial> flat(glm::vec3 c) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo = glm::vec4(c, 1.0f);
  m->unshaded = true;
  return m;
}

std::shared_ptr<Environment> plain(glm::vec3 bg) {
  auto e = std::make_shared<Environment>();
  e->background_color = bg;
  e->ambient_source = AmbientSource::Disabled;
  return e;
}

}  // namespace

TEST(Views, EachViewDrawsOnlyItsOwnSubtree) {
  REQUIRE_GL();
  SceneTree tree;
  Node* root = tree.root();
  root->make_child<WorldEnvironment>(plain({0, 0, 0}));
  auto* main_box = root->make_child<MeshInstance3D>(make_mesh(box_arrays()), flat({1, 0, 0}));
  (void)main_box;
  auto* cam = root->make_child<Camera3D>();
  cam->set_position({0, 0, 3});

  auto* sub = root->make_child<SubView>(glm::ivec2(32, 32));
  sub->environment = plain({0, 1, 0});
  sub->mipmaps = false;
  auto* sub_cam = sub->make_child<Camera3D>();
  sub_cam->set_position({0, 0, 3});
  sub_cam->current = true;
  // A blue box far to the side: not in the sub view's picture, and never in the window's.
  auto* off = sub->make_child<MeshInstance3D>(make_mesh(box_arrays()), flat({0, 0, 1}));
  off->set_position({0, 0, 0});

  int drawn = 0;
  sub->frame_drawn.connect(nullptr, [&] { ++drawn; });
  window_view().environment = nullptr;
  window_view().draw(tree, 48, 48, 0.0);
  EXPECT_EQ(drawn, 1);

  Image win = window_view().read_pixels();
  Image img = sub->image();
  ASSERT_EQ(img.width(), 32);
  // Window: red box over black; nothing blue from the sub view.
  EXPECT_GT(win.pixel(24, 24).r, 0.9f);
  EXPECT_LT(win.pixel(24, 24).b, 0.1f);
  EXPECT_LT(win.pixel(2, 2).g, 0.1f);
  // Sub view: blue box over its own green background.
  EXPECT_GT(img.pixel(16, 16).b, 0.9f);
  EXPECT_LT(img.pixel(16, 16).r, 0.1f);
  EXPECT_GT(img.pixel(1, 1).g, 0.9f);
}

TEST(Views, ATaskWaitsForFramesDrawnThenReadsThePicture) {
  REQUIRE_GL();
  SceneTree tree;
  auto* holder = tree.root()->make_child<Node>();
  auto* sub = holder->make_child<SubView>(glm::ivec2(16, 16));
  sub->environment = plain({1, 1, 0});
  sub->update_mode = UpdateMode::Once;
  Image got;
  int waited = 0;
  holder->start([](SubView* v, Image* out, int* n) -> Task {
    co_await signal(v->frame_drawn);
    *n += 1;
    *out = v->image();
  }(sub, &got, &waited));
  EXPECT_EQ(waited, 0);
  tree.step(0.016);
  window_view().draw(tree, 8, 8, 0.0);
  EXPECT_EQ(waited, 1);
  ASSERT_EQ(got.width(), 16);
  EXPECT_GT(got.pixel(8, 8).r, 0.9f);
  EXPECT_GT(got.pixel(8, 8).g, 0.9f);
  // A view asked for one frame draws no more.
  window_view().draw(tree, 8, 8, 0.0);
  EXPECT_EQ(sub->frames_drawn(), 1u);
  EXPECT_EQ(sub->update_mode, UpdateMode::Disabled);
}
