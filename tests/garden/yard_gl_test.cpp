// The back garden from the player's two arrival poses, saved as build/garden/yard_arrival.png
// (coming in from the menu, facing the house) and build/garden/yard_from_door.png (back from the
// room, facing the gate).
#include <gtest/gtest.h>

#include "garden/backyard.h"
#include "garden_gl.h"

namespace glim {
namespace {

TEST(YardPicture, ArrivalPosesShowTheHouseAndTheGate) {
  REQUIRE_GL();
  garden_test::GardenView g;
  Backyard yard;
  yard.build(g.view);
  g.walker.segments = yard.segments;
  g.walker.obstacles = yard.circles;

  g.walker.arrive("");
  eng::Image a = g.render();
  ASSERT_EQ(a.width(), garden_test::GardenView::W);
  g.save(a, "yard_arrival");
  // The house's plaster wall stands light and warm above the deck, its door glass dark.
  glm::vec4 wall = g.at(a, {4.0f, 2.6f, -7.0f});
  EXPECT_GT(glt::luminance(wall), 0.4f);
  glm::vec4 glass = g.at(a, {-1.6f, 1.2f, -6.93f});
  EXPECT_LT(glt::luminance(glass), glt::luminance(wall) - 0.08f);
  // The pond's water is bluer than the lawn beside it.
  glm::vec4 water = g.at(a, {3.6f, 0.03f, -0.2f});
  glm::vec4 lawn = g.at(a, {1.6f, 0.0f, 2.5f});
  EXPECT_GT(water.b - water.g, lawn.b - lawn.g);

  g.walker.arrive("door");
  for (int i = 0; i < 60; ++i) g.walker.step(1.0 / 60.0, {});  // the camera eases to -14°
  eng::Image b = g.render();
  g.save(b, "yard_from_door");
  // The fence boards stand across the view, the gate gap between them shows what lies beyond.
  glm::vec4 fence = g.at(b, {-4.0f, 1.0f, 9.0f});
  EXPECT_GT(glt::channel_diff(fence, g.at(b, {-4.0f, 0.02f, 7.0f})), 0.05f);
}

}  // namespace
}  // namespace glim
