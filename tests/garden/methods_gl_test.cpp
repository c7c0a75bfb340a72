// Pictures of the garden's methods as a player sees them, the interface drawn over the view:
// a flipped stone with what sat under it, two set traps with their badges, the dip game, the
// lures panel, and the garden in clear weather, rain and wind (build/garden/methods_*.png).
#include <gtest/gtest.h>

#include "art/art.h"
#include "art/creature.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "garden/garden_gl.h"
#include "garden/garden_methods_dip.h"
#include "garden/methods_fixture.h"
#include "services/loc.h"

namespace glim::methods_test {
namespace {

constexpr int W = 1280, H = 720;  // one pixel per interface unit

class MethodsPicture : public MethodsTest {
 protected:
  static void SetUpTestSuite() {
    eng::set_log_quiet(true);
    if (!glt::gl_available() || renderer) return;
    renderer = new eng::CanvasRenderer();
    if (!renderer->init()) {
      delete renderer;
      renderer = nullptr;
      return;
    }
    loc = new Loc();
    art = new Art();
    (void)art->start(loc);
    words = new LocTextSource(*loc);
  }

  void SetUp() override {
    if (!renderer) GTEST_SKIP() << "no GL context";
    seams.text = words;
    gs = std::make_unique<GameState>(seams);
    gs->data = gs->default_data();
    gs->data.setup.desk = gs->data.setup.tank = true;
    gs->data.tutorial_done = true;
    gs->data.coins = 0;
  }

  GardenScene& open_view() {
    root = tree.root()->make_child<eng::UiRoot>();
    root->set_window_size({W, H});
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(W, H));
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto s = std::make_unique<GardenScene>(gs.get());
    scene = s.get();
    view->add_child(std::move(s));
    scene->cam()->view_size = {float(W), float(H)};
    scene->methods->_rng = &draws;
    frames(2);
    return *scene;
  }

  // The 3D view alone, or with the interface (hint overlay, buttons, popups) drawn over it.
  eng::Image shoot(const std::string& name, bool ui) {
    view->draw(0.0);
    eng::Image img = view->image();
    if (ui) {
      auto pic = std::make_shared<eng::CanvasImage>(img.width(), img.height(),
                                                    eng::CanvasImage::Format::RGBA8);
      std::copy(img.data().begin(), img.data().end(), pic->data());
      pic->mark_changed();
      eng::Control* back = root->layer("backdrop");
      if (!back) back = root->add_layer("backdrop", -100);
      while (back->child_count() > 0) back->remove_child(back->child(0));
      auto* tr = back->add<eng::TextureRect>();
      tr->set_anchors_preset(eng::LayoutPreset::FullRect);
      tr->set_texture(eng::TexRef::of(*pic), pic);
      root->layout();
      eng::RenderTarget rt;
      EXPECT_TRUE(rt.create(W, H, 0, false));
      rt.bind();
      eng::DrawList dl;
      root->record(dl);
      renderer->render(dl, eng::canvas_target(rt), root->pixel_scale());
      img = rt.read_pixels();
    }
    garden_test::GardenView::save(img, "methods_" + name);
    return img;
  }
  glm::vec4 at(const eng::Image& img, glm::vec3 world) const {
    const glm::vec2 p = scene->cam()->unproject_position(world);
    return img.pixel(int(p.x), int(p.y));
  }
  // Mean colour of the top band of the picture (the sky over the fence).
  static glm::vec4 sky(const eng::Image& img) {
    glm::vec4 s{0.0f};
    int n = 0;
    for (int y = 4; y < H / 8; y += 6)
      for (int x = 0; x < W; x += 10, ++n) s += img.pixel(x, y);
    return s / float(n);
  }

  static inline eng::CanvasRenderer* renderer = nullptr;
  static inline Loc* loc = nullptr;
  static inline Art* art = nullptr;
  static inline LocTextSource* words = nullptr;
  eng::SubView* view = nullptr;
};

TEST_F(MethodsPicture, AFlippedStoneLiesOverAndItsCreatureSitsOnTheSoil) {
  GardenScene& g = open_view();
  eng::Node3D* s = m()._stones()[0];
  const glm::vec3 p = s->position();
  stand({p.x + 0.3f, p.z + 1.1f}, {-0.3f, -1.1f}, -42.0f);
  frames(2);
  const eng::Image before = shoot("stone_ready", true);
  draws.floats = {0.5, 0.9, 0.0};  // a woodlouse
  m().flip(s);
  frames(24);
  const eng::Image img = shoot("stone", true);
  // The soil under the stone shows: darker and browner than the lawn beside it.
  const glm::vec4 soil = at(img, p + glm::vec3(0.0f, 0.01f, 0.06f));
  const glm::vec4 lawn = at(img, p + glm::vec3(0.9f, 0.0f, 0.2f));
  EXPECT_LT(glt::luminance(soil), glt::luminance(lawn));
  EXPECT_GT(soil.r, soil.b);
  // A ready stone wears its ring mark; the flipped one does not.
  const glm::vec2 sp = g.cam()->unproject_position(p + glm::vec3(0, 0.05f, 0));
  auto brightest = [&](const eng::Image& im) {
    float top = 0.0f;
    for (int a = 0; a < 64; ++a)
      for (float r = 22.0f; r <= 30.0f; r += 1.0f) {
        const float ang = 6.2831853f * float(a) / 64.0f;
        const int x = int(sp.x + r * std::cos(ang)), y = int(sp.y + r * std::sin(ang));
        top = std::max(top, glt::luminance(im.pixel(x, y)));
      }
    return top;
  };
  EXPECT_GT(brightest(before), 0.85f);
  EXPECT_LT(brightest(img), brightest(before));
}

TEST_F(MethodsPicture, TwoSetTrapsShowAMinuteBadgeAndAGoldMark) {
  gs->data.items["trap_cup"] = 2;
  GardenScene& g = open_view();
  stand({-2.4f, 2.0f}, {0.25f, 1.0f}, -34.0f);  // beside the stepping stones
  m().place_trap();
  stand({-1.6f, 2.0f}, {-0.25f, 1.0f}, -34.0f);
  m().place_trap();
  ASSERT_EQ(gs->traps().size(), size_t(2));
  gs->traps()[1]["ready"] = clock.t - 1.0;  // this one holds its catch
  stand({-2.0f, 1.6f}, {0.0f, 1.0f}, -30.0f);
  frames(2);
  const eng::Image img = shoot("trap", true);
  const Json ready = gs->traps()[1];
  const glm::vec3 badge{float(eng::json_get_number(ready, "x")), 0.16f,
                        float(eng::json_get_number(ready, "z"))};
  const glm::vec2 sp = g.cam()->unproject_position(badge);
  const glm::vec4 gold = img.pixel(int(sp.x) + 9, int(sp.y));
  EXPECT_GT(gold.r, 0.8f);
  EXPECT_GT(gold.g, 0.6f);
  EXPECT_LT(gold.b, 0.6f);
}

TEST_F(MethodsPicture, TheDipGameShowsThePondTheShadowAndTheNetRing) {
  gs->data.items["dip_net"] = 1;
  open_view();
  stand({3.6f, 1.7f}, {0.0f, -1.0f}, -30.0f);
  frames(2);
  draws.floats = {0.5, 0.1};  // a diving beetle
  m().open_dip();
  ASSERT_TRUE(m().busy());
  DipGame& d = *m()._dip;
  frames(30);
  d.stepping = false;
  d._pos = {40.0f, -30.0f};
  d._vel = {20.0f, -30.0f};
  d._ring_on = true;
  d._ring = d._c + d._pos + glm::vec2(6.0f, 4.0f);
  d._hold = 0.6;
  d.queue_redraw();
  const eng::Image img = shoot("dip", true);
  // Deep water near the bank, lighter toward the middle, and the white ring where the finger is.
  const glm::vec4 edge = img.pixel(int(d._c.x - 225.0f), int(d._c.y));
  const glm::vec4 middle = img.pixel(int(d._c.x - 20.0f), int(d._c.y + 120.0f));
  EXPECT_GT(edge.g, edge.b);
  EXPECT_GT(glt::luminance(middle), glt::luminance(edge));
  const glm::vec4 ring = img.pixel(int(d._ring.x + DipGame::RING), int(d._ring.y));
  EXPECT_GT(glt::luminance(ring), 0.8f);
}

TEST_F(MethodsPicture, TheLuresPanelShowsFiveCards) {
  gs->data.coins = 200;
  gs->data.items["lure_fruit"] = 2;
  gs->data.items["trap_cup"] = 1;
  GardenScene& g = open_view();
  stand({0.0f, 2.0f}, {0.0f, 1.0f}, -14.0f);
  frames(2);
  g._open_lures();
  frames(20);
  const eng::Image img = shoot("lures", true);
  // The frosted card dims the garden in the middle of the screen.
  const glm::vec4 mid = img.pixel(W / 2, H / 2);
  EXPECT_LT(glt::luminance(mid), 0.6f);
  EXPECT_EQ(m().popup_host()->child_count(), size_t(1));
}

TEST_F(MethodsPicture, RainGreysTheSkyAndFallsAroundThePlayerAndWindKeepsTheSky) {
  glm::vec4 skies[3];
  const char* kinds[] = {"clear", "rain", "wind"};
  for (int i = 0; i < 3; ++i) {
    Weather::forced = kinds[i];
    GardenScene& g = open_view();
    stand({0.0f, 0.5f}, {0.0f, 1.0f}, -8.0f);
    frames(50);
    skies[i] = sky(shoot(kinds[i], false));
    g.queue_free();
    view->queue_free();
    root->queue_free();
    frames(1);
  }
  const auto blueness = [](glm::vec4 c) { return c.b - c.r; };
  EXPECT_LT(blueness(skies[1]), blueness(skies[0]) - 0.05f);   // greyer in rain
  EXPECT_NEAR(blueness(skies[2]), blueness(skies[0]), 0.03f);  // the wind leaves the sky alone
}

TEST_F(MethodsPicture, TheTutorialRingsItsLadybugUnderThePanel) {
  gs->data.tutorial_done = false;
  GardenScene& g = open_view();
  stand({0.75f, 3.6f}, {0.0f, -1.0f}, -30.0f);
  g._tut_bug->freeze();
  frames(2);
  const eng::Image img = shoot("tutorial", true);
  const glm::vec2 sp = g.cam()->unproject_position(GardenScene::_bug_point(*g._tut_bug));
  int gold = 0;
  for (int a = 0; a < 64; ++a)
    for (float r = 62.0f; r <= 76.0f; r += 2.0f) {
      const float ang = 6.2831853f * float(a) / 64.0f;
      const glm::vec4 c = img.pixel(int(sp.x + r * std::cos(ang)), int(sp.y + r * std::sin(ang)));
      gold += c.r > 0.85f && c.g > 0.7f && c.b < 0.6f;
    }
  EXPECT_GT(gold, 40);
  // The panel's step text sits near the top of the screen, over the dimmed glass.
  EXPECT_TRUE(g.tut_panel->is_visible());
  EXPECT_NEAR(g.tut_panel->global_rect().pos.y, 112.0f, 1.0f);
}

}  // namespace
}  // namespace glim::methods_test
