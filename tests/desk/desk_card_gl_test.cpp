// The desk's card, tools, sell dialog and moment banner as the player sees them, with the
// creatures' photos: build/desk/desk_card.png (a butterfly larva selected, in English, German,
// Russian and Japanese), desk_sell.png (and in the three), desk_sponge.png, desk_spray.png and
// desk_moment.png.
#include "desk/desk_shot_fixture.h"

using namespace desk_test;

namespace {

class DeskCardGlTest : public DeskShotTest {
 protected:
  // Nothing of the card runs past the side area, nothing of the bar or dock past the screen.
  void expect_fits(const std::string& what) {
    const eng::Rect2 card = scene->view_ui->find_child("InfoCard")->global_rect();
    EXPECT_LE(card.right(), DeskScene::SIDE_W) << what;
    const eng::Rect2 tags = scene->info_tag_box->global_rect();
    EXPECT_LE(tags.right(), card.right()) << what;
    EXPECT_LE(scene->safe->find_child("TopBar")->global_rect().right(), float(W)) << what;
    const eng::Rect2 dock = scene->view_ui->find_child("Dock")->global_rect();
    EXPECT_GE(dock.left(), 0.0f) << what;
    EXPECT_LE(dock.right(), float(W)) << what;
  }
};

}  // namespace

TEST_F(DeskCardGlTest, TheCardToolsSaleAndMomentReadAtAGlance) {
  REQUIRE_GL();
  ASSERT_TRUE(renderer.init());
  art = tree.root()->make_child<Art>();
  (void)art->start(&loc);
  for (int i = 0; i < 4000 && !art->stages_done; ++i) drawn_frames(1);
  ASSERT_TRUE(art->ready_done) << "the adult photos were rendered";

  decor("water_dish", 0.14, 0.07);
  decor("fern_small", -0.15, -0.07);
  decor("crystal", 0.05, -0.08);
  const int64_t larva = add("butterfly", Stage::larva, 1, 62, 84, 45);
  const int64_t egg = add("ladybug", Stage::egg, 1, 50, 50, 70);
  add("ladybug", Stage::adult, 1, 80, 90);
  add("snail", Stage::adult, 1, 70, 70);
  tank().humid = 34;  // too dry for the butterfly: the climate tip and the spray dot
  tank().clean = 78;
  gs->data.coins = 480;
  gs->data.items["incubator"] = 2;
  auto* view = open_in_view({W, H});
  ASSERT_TRUE(scene->set_up());
  scene->_selected = larva;
  scene->_refresh_info(true);
  drawn_frames(60);

  // A creature selected: photo, name, tags, gauges, hint; the tip names the climate.
  const eng::Image card = shoot(view, "desk_card");
  EXPECT_TRUE(scene->_header_photo) << "the larva's photo is on the card";
  EXPECT_EQ(tip_title(), en("w_climate"));
  expect_fits("en");
  for (const char* lang : {"de", "ru", "ja"}) {
    loc.set_lang(lang);
    scene->_build_ui();
    ui->refresh_all();
    drawn_frames(2);
    shoot(view, std::string("desk_card_") + lang);
    expect_fits(lang);
  }
  loc.set_lang("en");
  scene->_build_ui();
  ui->refresh_all();
  drawn_frames(2);

  // The sell dialog for the egg's parent species: the last adult's warning shows.
  scene->_selected = egg + 1;
  scene->_refresh_info(true);
  drawn_frames(2);
  press(button(scene->info_tag_box, "SellChip"));
  drawn_frames(30);
  ASSERT_NE(scene->_modal_root->find_child("SellDialog"), nullptr);
  EXPECT_NE(scene->_modal_root->find_child("LastWarning"), nullptr);
  shoot(view, "desk_sell");
  press(button(scene->_modal_root->find_child("SellDialog"), "CancelButton"));
  drawn_frames(2);
  // The longer languages keep the dialog's texts and buttons inside its card.
  for (const char* lang : {"de", "ru", "ja"}) {
    loc.set_lang(lang);
    scene->_build_ui();
    ui->refresh_all();
    drawn_frames(2);
    press(button(scene->info_tag_box, "SellChip"));
    drawn_frames(30);
    eng::Control* dlg = scene->_modal_root->find_child("SellDialog");
    ASSERT_NE(dlg, nullptr) << lang;
    shoot(view, std::string("desk_sell_") + lang);
    const eng::Rect2 sell_btn = dlg->find_child("SellButton")->global_rect();
    const eng::Rect2 cancel_btn = dlg->find_child("CancelButton")->global_rect();
    EXPECT_LE(cancel_btn.right(), sell_btn.left()) << lang;
    EXPECT_LE(sell_btn.right(), float(W)) << lang;
    const eng::Rect2 pic = dlg->find_child("Question")
                               ->parent_control()
                               ->parent_control()
                               ->child_control(0)
                               ->global_rect();
    EXPECT_FLOAT_EQ(pic.size.y, pic.size.x) << lang << ": the photo stays square";
    press(button(dlg, "CancelButton"));
    drawn_frames(2);
  }
  loc.set_lang("en");
  scene->_build_ui();
  ui->refresh_all();
  drawn_frames(2);

  // The sponge at work on the smudged glass, and the spray.
  ASSERT_TRUE(gs->set_glass(1, 40.0));
  scene->set_clean_mode(true);
  const eng::Rect2 glass = scene->_terr_screen_rect();
  glm::vec2 p = glass.pos + glass.size * glm::vec2(0.3f, 0.45f);
  touch(eng::UiTouch::press(0, p));
  for (int i = 0; i < 14; ++i) {
    p += glm::vec2(12.0f, (i % 2 ? 6.0f : -6.0f));
    touch(eng::UiTouch::drag(0, p, {12.0f, 6.0f}));
    drawn_frames(1);
  }
  drawn_frames(10);
  shoot(view, "desk_sponge");
  EXPECT_GT(gs->_find_terrarium(1)->glass, 40.0) << "the stroke cleared a band";
  touch(eng::UiTouch::release(0, p));
  scene->set_spray_mode(true);
  tap(glass.center());
  drawn_frames(4);
  shoot(view, "desk_spray");
  scene->set_spray_mode(false);

  // A hatching: the banner over the view and the camera on the new larva.
  for (Bug& b : gs->data.bugs)
    if (b.id == egg) b.stage = Stage::larva;
  Json info = Json::object();
  info["from"] = "egg";
  info["reward"] = 0;
  gs->life_event.emit("stage", gs->get_bug(egg), info);
  drawn_frames(60);
  ASSERT_NE(scene->_moment_banner.get(), nullptr);
  const eng::Image moment = shoot(view, "desk_moment");
  const eng::Rect2 banner = scene->_moment_banner->global_rect();
  EXPECT_GE(banner.left(), DeskScene::SIDE_W) << "the banner keeps right of the card";
  EXPECT_LE(banner.right(), float(W));
  (void)card;
  (void)moment;
}
