// One cell of each biome seen from its near edge, as a player walking in sees it, saved as
// build/garden/cell_<biome>.png and together as build/garden/world_cells.png.
#include <gtest/gtest.h>

#include <cstring>

#include "garden/backyard.h"
#include "garden/garden_hooks.h"
#include "garden/world.h"
#include "garden_gl.h"

namespace glim {
namespace {

TEST(WorldPicture, OneCellOfEachBiome) {
  REQUIRE_GL();
  constexpr int W = garden_test::GardenView::W, H = garden_test::GardenView::H;
  eng::Image sheet(W * 2, H * 2);
  int k = 0;
  for (std::string_view biome : World::BIOMES) {
    garden_test::GardenView g;
    Backyard yard;
    yard.build(g.view);
    auto* bugs = g.view->make_child<eng::Node3D>("Bugs");
    GardenHooks hooks(bugs);
    auto* world = g.view->make_child<World>();
    world->setup(&hooks, 4711);
    auto cell = world->find_cell(biome);
    ASSERT_TRUE(cell) << biome;
    const GroundRect r = World::cell_rect(*cell);
    const glm::vec2 at{r.x + r.w / 2.0f, r.z + 1.5f};
    g.walker.set_pose(at, eng::PI, -16.0f);
    world->update({at.x, 0.0f, at.y}, World::CHECK_EVERY);
    ASSERT_TRUE(world->cell(*cell));
    eng::Image img = g.render();
    g.save(img, "cell_" + std::string(biome));
    for (int y = 0; y < H; ++y)
      std::memcpy(sheet.row(y + (k / 2) * H) + size_t((k % 2) * W) * 4, img.row(y), size_t(W) * 4);
    ++k;

    if (biome == "pond") {
      const WorldCell* w = world->cell(*cell);
      ASSERT_EQ(w->water.size(), 1u);
      glm::vec2 c = w->water[0].c;
      glm::vec4 water = g.at(img, {c.x, 0.03f, c.y - 0.5f * w->water[0].r});
      EXPECT_GT(water.b, water.g - 0.05f) << "the pond reads as water";
    }
    if (biome == "rocky") {
      // The gravel patch greys the lawn in front of the player.
      glm::vec4 ground = g.at(img, {at.x, 0.0f, at.y + 4.0f});
      EXPECT_GT(ground.b, 0.25f);
    }
  }
  garden_test::GardenView::save(sheet, "world_cells");
}

}  // namespace
}  // namespace glim
