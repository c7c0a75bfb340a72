// The desk with its interface as the player sees it: the terrarium with three creatures, the
// top bar, the side card, the dock with the food tray and the tools, a toast, and a food being
// dragged over the tank. Saved as build/desk/desk_ui.png.
#include <filesystem>

#include "art/art.h"
#include "common/ui_over_view.h"
#include "desk/desk_lens.h"
#include "desk/desk_ui_fixture.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "services/loc.h"

using namespace desk_test;

TEST_F(DeskUiTest, TheDeskWithItsInterfaceKeepsTheTankClearOfThePanels) {
  REQUIRE_GL();
  eng::CanvasRenderer renderer;
  ASSERT_TRUE(renderer.init());
  // English texts and the game's own fonts.
  test_pictures::EnglishTexts english;
  Loc& loc = english.loc;
  gs = english.model_like(*gs);
  Art art;
  (void)art.start(&loc);
  decor("water_dish", 0.14, 0.07);
  decor("crystal", 0.05, -0.08);
  for (const char* t : {"ladybug", "ant", "snail"}) add(t, Stage::adult, 1, 70, 90);
  gs->data.coins = 480;
  auto* view = open_in_view({W, H});
  ASSERT_TRUE(scene->set_up());
  ASSERT_NE(scene->toast, nullptr) << "the desk found the interface";
  frames(90);
  view->draw(0.0);
  const eng::Image shot = view->image();

  scene->_toast("Drop the food inside the terrarium", 3.0);
  const glm::vec2 slot = centre(scene->food_slots.at("leaf"));
  ui->layout();
  ASSERT_TRUE(ui->touch(eng::UiTouch::press(0, centre(scene->food_slots.at("leaf")))));
  const glm::vec2 over = floor_px(-0.05f, 0.02f);
  ui->touch(eng::UiTouch::drag(0, over, over - slot));
  frames(1);

  // The 3D picture behind the interface.
  std::shared_ptr<eng::CanvasImage> back;
  const eng::Image img = test_pictures::ui_over(*ui, renderer, shot, back);
  ASSERT_FALSE(img.empty());
  eng::RenderTarget rt;
  ASSERT_TRUE(rt.create(W, H, 0, false));
  const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/desk";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(img.save_png(dir + "/desk_ui.png"));

  // Nothing of the frame covers the terrarium's glass front: the panels keep to the edges.
  const eng::Rect2 bar = scene->safe->find_child("TopBar")->global_rect();
  const eng::Rect2 dock = scene->view_ui->find_child("Dock")->global_rect();
  const eng::Rect2 card = scene->view_ui->find_child("InfoCard")->global_rect();
  EXPECT_LE(card.right(), DeskScene::SIDE_W);
  EXPECT_LE(bar.right(), float(W));
  EXPECT_LE(dock.right(), float(W));
  EXPECT_GE(dock.left(), 0.0f);
  const auto lid = DeskLens::to_screen(
      scene->cam, scene->terr_root->global_position() + glm::vec3(0.0f, DeskScene::T_SIZE.y, 0.0f));
  ASSERT_TRUE(lid.has_value());
  EXPECT_GT(lid->y, bar.bottom());
  // The dock shows over the picture (its panel darkens what lies behind it).
  const glm::vec2 in_dock = dock.pos + glm::vec2(dock.size.x * 0.5f, dock.size.y - 8.0f);
  EXPECT_LT(glt::luminance(img.pixel(int(in_dock.x), int(in_dock.y))),
            glt::luminance(shot.pixel(int(in_dock.x), int(in_dock.y))) + 0.02f);
  // The drag ghost follows the finger above the tank.
  ASSERT_NE(scene->_drag_ghost.get(), nullptr);
  EXPECT_EQ(scene->_drag_ghost->position(), over - DeskScene::GHOST_GRIP);

  // The other languages' longer words still fit the bar, the card and the dock.
  for (const char* lang : {"de", "ru", "ja"}) {
    loc.set_lang(lang);
    scene->_build_ui();
    ui->refresh_all();
    scene->_toast(gs->text().t("drop_inside"), 3.0);
    frames(1);
    eng::DrawList ldl;
    ui->record(ldl);
    rt.bind();
    renderer.render(ldl, eng::canvas_target(rt), ui->pixel_scale());
    EXPECT_TRUE(rt.read_pixels().save_png(dir + "/desk_ui_" + lang + ".png")) << lang;
    const eng::Rect2 b = scene->safe->find_child("TopBar")->global_rect();
    const eng::Rect2 d = scene->view_ui->find_child("Dock")->global_rect();
    EXPECT_LE(b.right(), float(W)) << lang;
    EXPECT_GE(d.left(), 0.0f) << lang;
    EXPECT_LE(d.right(), float(W)) << lang;
    EXPECT_LE(scene->view_ui->find_child("InfoCard")->global_rect().right(), DeskScene::SIDE_W)
        << lang;
  }
  loc.set_lang("en");
}
