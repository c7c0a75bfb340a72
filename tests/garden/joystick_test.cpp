// Covers garden/joystick: the floating stick's deflection and its fingers.
#include "garden/joystick.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"

namespace glim {
namespace {

using eng::UiTouch;

TEST(Joystick, FloatsToTheFingerAndDeflectsUpToItsRing) {
  eng::SceneTree tree;
  auto* root = tree.root()->make_child<eng::UiRoot>();
  root->set_window_size({1280, 720});
  eng::Control* layer = root->add_layer("ui");
  Joystick& j = *layer->add_child(std::make_unique<Joystick>());
  j.set_anchors_preset(eng::LayoutPreset::TopLeft);
  root->layout();
  ASSERT_EQ(j.size(), glm::vec2(Joystick::WIDTH, Joystick::HEIGHT));
  EXPECT_EQ(j.origin(), glm::vec2(198.0f, 220.0f));         // rests at 45 % / 55 %
  EXPECT_TRUE(root->touch(UiTouch::press(2, {100, 100})));  // taken: the scene never sees it
  EXPECT_EQ(j.origin(), glm::vec2(100, 100));
  struct Case {
    glm::vec2 at, want;
  } cases[] = {
      {{155, 100}, {0.5f, 0.0f}},
      {{100, 45}, {0.0f, -0.5f}},
      {{100, 400}, {0.0f, 1.0f}},  // beyond the ring: held at length 1
  };
  for (const auto& c : cases) {
    root->touch(UiTouch::drag(2, c.at, {}));
    EXPECT_NEAR(j.vector().x, c.want.x, 1e-5f);
    EXPECT_NEAR(j.vector().y, c.want.y, 1e-5f);
  }
  EXPECT_EQ(j.knob(), glm::vec2(100, 210));
  // Other fingers are taken and change nothing.
  EXPECT_TRUE(root->touch(UiTouch::press(0, {300, 300})));
  root->touch(UiTouch::drag(0, {10, 10}, {}));
  root->touch(UiTouch::release(0, {10, 10}));
  EXPECT_TRUE(j.active());
  EXPECT_NEAR(j.vector().y, 1.0f, 1e-5f);
  root->touch(UiTouch::release(2, {100, 400}));
  EXPECT_FALSE(j.active());
  EXPECT_EQ(j.vector(), glm::vec2(0.0f));
  EXPECT_EQ(j.origin(), glm::vec2(198.0f, 220.0f));
}

}  // namespace
}  // namespace glim
