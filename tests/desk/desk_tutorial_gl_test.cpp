// The desk's tutorial as the player sees it, with the marks over the 3D view:
// build/desk/desk_tutorial.png (feeding: the ring round the tray, a hungry creature marked, the
// selection brackets and hearts), desk_tutorial_clean.png (the dirty tank, the ring round the
// sponge, spray drops and sparkles), desk_tutorial_sponge.png (wiping: the panel away, the
// sponge under the finger), desk_tutorial_grow.png (the ring round the growth gauge) and
// desk_tutorial_catch.png (no creature yet: the ring round the exit tile).
#include "desk/desk_shot_fixture.h"

using namespace desk_test;

namespace {

class DeskTutorialGl : public DeskShotTest {
 protected:
  DeskTutorialGl() { gs->data.tutorial_done = false; }

  // How many pixels of the band just outside `r` (2 to 16 px out) show the tutorial gold.
  static int gold_around(const eng::Image& img, const eng::Rect2& r) {
    int n = 0;
    const eng::Rect2 out = r.grown(16.0f);
    for (int y = int(out.top()); y < int(out.bottom()); ++y)
      for (int x = int(out.left()); x < int(out.right()); ++x) {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
        if (r.grown(2.0f).contains({float(x), float(y)})) continue;
        const glm::vec4 c = img.pixel(x, y);
        n += c.r > 0.9f && c.g > 0.75f && c.g < 0.93f && c.b > 0.25f && c.b < 0.55f ? 1 : 0;
      }
    return n;
  }
};

}  // namespace

TEST_F(DeskTutorialGl, EachLessonRingsItsControlOverTheDesk) {
  REQUIRE_GL();
  ASSERT_TRUE(renderer.init());
  art = tree.root()->make_child<Art>();  // the fonts; the photos are not waited for
  (void)art->start(&loc);
  decor("water_dish", 0.14, 0.07);
  decor("fern_small", -0.15, -0.07);
  const int64_t hungry = add("ladybug", Stage::adult, 1, 18, 60);
  const int64_t snail = add("snail", Stage::adult, 1, 80, 60);
  auto* view = open_in_view({W, H});
  ASSERT_TRUE(scene->set_up());
  drawn_frames(2);
  place(hungry, -0.1f, 0.03f);
  place(snail, 0.1f, 0.0f);
  scene->_selected = snail;
  scene->_refresh_info(true);
  const glm::vec3 over_snail = scene->bug(snail)->_model->global_position();
  for (int i = 0; i < 3; ++i)
    scene->_add_heart(over_snail + glm::vec3(0.01f * float(i - 1), 0.03f, 0.0f), 0.15f + 0.3f * i);
  drawn_frames(1);
  ASSERT_EQ(gs->tutorial_step(), "feed");
  const eng::Image feed = shoot(view, "desk_tutorial");
  EXPECT_GT(gold_around(feed, scene->food_tray->global_rect()), 100);

  // After the first meal: dirty floor and glass, the ring on the sponge.
  tank().clean = 70;
  ASSERT_TRUE(gs->set_glass(1, 55.0));
  gs->set_tutorial_step("clean");
  scene->_refresh_tutorial();
  const glm::vec2 glass = scene->_terr_screen_rect().center();
  for (int i = 0; i < 5; ++i)
    scene->_drops.push_back({glass + glm::vec2(-60.0f + 30.0f * float(i), -40.0f + 9.0f * float(i)),
                             0.2f * float(i), 5.0f + float(i)});
  scene->_sparkles = {{over_snail + glm::vec3(0.0f, 0.04f, 0.0f), 0.5f}};
  drawn_frames(2);
  const eng::Image clean = shoot(view, "desk_tutorial_clean");
  EXPECT_GT(gold_around(clean, scene->sponge_btn->global_rect()), 100);

  // Wiping: the panel steps aside and the sponge follows the finger.
  press(scene->sponge_btn);
  touch(eng::UiTouch::press(0, glass));
  touch(eng::UiTouch::drag(0, glass + glm::vec2(10.0f, 0.0f), {10.0f, 0.0f}));
  drawn_frames(1);
  EXPECT_FALSE(scene->tut_panel->is_visible());
  const eng::Image wipe = shoot(view, "desk_tutorial_sponge");
  const glm::vec4 sponge = wipe.pixel(int(glass.x) + 10 - 28, int(glass.y) - 16);
  EXPECT_GT(sponge.r, 0.85f) << "the yellow sponge under the finger";
  EXPECT_LT(sponge.b, 0.5f);
  touch(eng::UiTouch::release(0, glass));
  press(scene->sponge_btn);

  // Spotless: the growth gauge and "Great".
  gs->set_tutorial_step("grow");
  scene->_refresh_tutorial();
  drawn_frames(1);
  const eng::Image grow = shoot(view, "desk_tutorial_grow");
  EXPECT_GT(gold_around(grow, scene->stats.at("growth")->global_rect()), 100);

  // No creature anywhere: go catch one, ringed exit.
  scene->queue_free();
  drawn_frames(1);
  gs->data.bugs.clear();
  view = open_in_view({W, H});
  drawn_frames(2);
  const eng::Image empty = shoot(view, "desk_tutorial_catch");
  EXPECT_GT(gold_around(empty, scene->garden_btn->global_rect()), 100);
}
