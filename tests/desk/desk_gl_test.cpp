// The desk as the player first sees it: the terrarium with six creatures, decor and a dish on
// the wooden desk before the wall, drawn at the game's window shape with the side panel's room
// on the left. Saved as build/desk/desk.png.
#include <filesystem>

#include "desk/desk_fixture.h"
#include "desk/desk_lens.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/view.h"

using namespace desk_test;

namespace {

constexpr int W = 1560, H = 720;

}  // namespace

TEST_F(DeskTest, TheDeskFramesTheTerrariumRightOfThePanelWithItsCreaturesOnTheSoil) {
  REQUIRE_GL();
  decor("water_dish", 0.14, 0.07);
  decor("glow_mushrooms", -0.15, -0.07);
  decor("crystal", 0.05, -0.08);
  for (const char* t : {"ladybug", "ant", "snail", "grasshopper", "woodlouse", "stag_beetle"})
    add(t, Stage::adult, 1, 70, 90);
  tank().humid = 70;
  auto* view = open_in_view({W, H});
  ASSERT_TRUE(scene->set_up());
  frames(90);
  view->draw(0.0);
  const eng::Image img = view->image();
  ASSERT_EQ(img.width(), W);
  const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/desk";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(img.save_png(dir + "/desk.png"));
  // The tank close up, for a look at the creatures.
  const auto lo = DeskLens::to_screen(
      scene->cam, scene->terr_root->position() + glm::vec3(-0.24f, 0.31f, 0.16f));
  const auto hi =
      DeskLens::to_screen(scene->cam, scene->terr_root->position() + glm::vec3(0.24f, 0.0f, 0.16f));
  ASSERT_TRUE(lo && hi);
  const eng::Image tank_img =
      img.crop(int(lo->x), int(lo->y), int(hi->x - lo->x), int(hi->y - lo->y));
  EXPECT_TRUE(tank_img.scaled_bilinear(tank_img.width() * 2, tank_img.height() * 2)
                  .save_png(dir + "/desk_tank.png"));

  // The whole terrarium is in the picture, right of the side panel.
  const glm::vec3 T = DeskScene::T_SIZE;
  for (float x : {-T.x / 2, T.x / 2})
    for (float y : {0.0f, T.y})
      for (float z : {-T.z / 2, T.z / 2}) {
        const auto px =
            DeskLens::to_screen(scene->cam, scene->terr_root->position() + glm::vec3(x, y, z));
        ASSERT_TRUE(px.has_value());
        EXPECT_GT(px->x, DeskScene::SIDE_W);
        EXPECT_LT(px->x, float(W));
        EXPECT_GT(px->y, 0.0f);
        EXPECT_LT(px->y, float(H));
      }
  // Every creature stands on the soil inside the glass, and its pixel is not the soil's colour.
  const auto soil_px = DeskLens::to_screen(scene->cam, {0.0f, DeskScene::_soil_top(), 0.13f});
  ASSERT_TRUE(soil_px.has_value());
  const glm::vec4 soil = img.pixel(int(soil_px->x), int(soil_px->y));
  int differ = 0;
  for (auto& [id, w] : scene->_bugs) {
    Bug3D* b = w.get();
    ASSERT_NE(b, nullptr);
    const glm::vec3 p = b->position();
    EXPECT_LE(std::abs(p.x), T.x / 2);
    EXPECT_LE(std::abs(p.z), T.z / 2);
    EXPECT_NEAR(p.y, DeskScene::_soil_top(), 0.02f);
    const auto px =
        DeskLens::to_screen(scene->cam, b->_model->global_position() + glm::vec3(0, 0.004f, 0));
    ASSERT_TRUE(px.has_value());
    if (glt::channel_diff(img.pixel(int(px->x), int(px->y)), soil) > 0.08f) ++differ;
  }
  EXPECT_GE(differ, 4);
  // The wall behind is lit plaster, brighter than the dark room colour.
  const glm::vec4 wall = img.pixel(W - 40, 30);
  EXPECT_GT(glt::luminance(wall), 0.3f);
}
