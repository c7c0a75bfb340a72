// The garden with its interface as the player sees it, at the game window's shape: walking with
// a ladybug in reach (build/garden/garden_ui.png), the timing bar mid-catch
// (garden_catch.png), the caught popup (garden_caught.png) and the collection
// (garden_inventory.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "garden/garden_ui_fixture.h"

namespace garden_test {
namespace {

class GardenUiPicture : public GardenUiTest {
 protected:
  GardenUiPicture() {
    size = {1560, 720};
    ui->set_window_size(size);
    Loc::set_global(&loc);  // the species cards read their names there
  }
  ~GardenUiPicture() override { Loc::set_global(nullptr); }

  void open_in_view() {
    (void)art.start(&loc);
    view = tree.root()->make_child<eng::SubView>(size);
    view->mipmaps = false;
    view->settings.msaa = 4;
    open(view);
    back = std::make_shared<eng::CanvasImage>(size.x, size.y, eng::CanvasImage::Format::RGBA8);
    auto* pic = ui->add_layer("backdrop", -10)->add<eng::TextureRect>();
    pic->set_anchors_preset(eng::LayoutPreset::FullRect);
    pic->set_texture(eng::TexRef::of(*back));
  }

  // The 3D view under the interface; the composed picture is saved and returned with the view
  // alone in `world`.
  eng::Image shoot(const std::string& name) {
    view->draw(0.0);
    world = view->image();
    std::copy(world.data().begin(), world.data().end(), back->data());
    back->mark_changed();
    ui->layout();
    eng::RenderTarget rt;
    EXPECT_TRUE(rt.create(size.x, size.y, 0, false));
    rt.bind();
    eng::DrawList dl;
    ui->record(dl);
    renderer.render(dl, eng::canvas_target(rt), ui->pixel_scale());
    eng::Image img = rt.read_pixels();
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/garden";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
    return img;
  }

  // Every named control lies wholly inside the window.
  void expect_on_screen(const eng::Control* root, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const auto* c = root->find_child_as<eng::Control>(n);
      ASSERT_NE(c, nullptr) << n;
      const eng::Rect2 r = c->global_rect();
      EXPECT_GE(r.left(), -0.5f) << n;
      EXPECT_GE(r.top(), -0.5f) << n;
      EXPECT_LE(r.right(), float(size.x) + 0.5f) << n;
      EXPECT_LE(r.bottom(), float(size.y) + 0.5f) << n;
    }
  }

  Art art;
  eng::CanvasRenderer renderer;
  eng::SubView* view = nullptr;
  std::shared_ptr<eng::CanvasImage> back;
  eng::Image world;
};

TEST_F(GardenUiPicture, WalkingCatchingAndTheCaughtPopup) {
  REQUIRE_GL();
  ASSERT_TRUE(renderer.init());
  gs->data.coins = 235;
  add("ant", Stage::adult);
  open_in_view();
  scene->walker.set_pose({-5.6f, 2.5f}, 0.9f, -20.0f);
  const glm::vec2 ahead = scene->walker.pos + 1.25f * scene->walker.forward();
  Bug3D* b = put(ahead.x, ahead.y);
  b->freeze();
  frames(30);
  scene->_toast("A new area: Meadow", 3.0);
  frames(2);
  const eng::Image walk = shoot("garden_ui");
  expect_on_screen(scene->safe, {"TopBar", "Actions", "Joystick", "Toast"});
  // The top bar does not run into the action buttons, and the net is the biggest of them.
  EXPECT_LT(scene->safe->find_child_as<eng::Control>("TopBar")->global_rect().bottom(),
            scene->safe->find_child_as<eng::Control>("Actions")->global_rect().top());
  EXPECT_GT(scene->net_btn->global_rect().size.x, scene->desk_btn->global_rect().size.x);
  EXPECT_TRUE(scene->marker->is_visible());
  // The marker's ring shows white over the view around the ladybug.
  const glm::vec2 m = scene->marker_at;
  float brightest = 0.0f;
  for (float a = 0.0f; a < 6.3f; a += 0.05f) {
    const glm::vec2 p = m + 46.0f * glm::vec2(std::cos(a), std::sin(a));
    brightest = std::max(brightest, glt::luminance(walk.pixel(int(p.x), int(p.y))));
  }
  EXPECT_GT(brightest, 0.85f);

  scene->start_catch(b);
  frames(40);
  scene->catch_bar->running = false;
  scene->catch_bar->marker = scene->catch_bar->zone_center - 0.3f * scene->catch_bar->zone_width;
  const eng::Image catching = shoot("garden_catch");
  expect_on_screen(scene->safe, {"CatchPanel"});
  // The bar's zone is green where it lies.
  const eng::Rect2 bar = scene->catch_bar->global_rect();
  const glm::vec2 zone{bar.pos.x + scene->catch_bar->zone_center * bar.size.x +
                           scene->catch_bar->zone_width * bar.size.x * 0.4f,
                       bar.pos.y + bar.size.y / 2.0f};
  const glm::vec4 z = catching.pixel(int(zone.x), int(zone.y));
  EXPECT_GT(z.g, z.r + 0.1f);
  EXPECT_GT(z.g, z.b + 0.1f);

  scene->catch_bar->running = true;
  scene->catch_bar->marker = scene->catch_bar->zone_center;
  tap({780.0f, 300.0f});
  seconds(1.5);
  ASSERT_TRUE(scene->popup_open());
  shoot("garden_caught");
  expect_on_screen(scene->popup, {"Card", "Details", "Ok"});
  const eng::Rect2 card = scene->popup->find_child_as<eng::Control>("Card")->global_rect();
  const eng::Rect2 details = scene->popup->find_child_as<eng::Control>("Details")->global_rect();
  EXPECT_LE(card.right(), details.left());
}

TEST_F(GardenUiPicture, TheCollection) {
  REQUIRE_GL();
  ASSERT_TRUE(renderer.init());
  add_tank("insect");
  add("ladybug", Stage::adult, 1);
  add("butterfly", Stage::larva, 1);
  add("ant", Stage::adult, 2);
  add("snail", Stage::adult, 2);
  add("bee", Stage::adult, 1);
  add("grasshopper", Stage::nymph, 2);
  add("woodlouse", Stage::adult, 1);
  open_in_view();
  frames(20);
  scene->_open_inventory();
  frames(20);
  shoot("garden_inventory");
  expect_on_screen(scene->popup, {"Header", "Grid", "Close", "ToDesk", "Notebook"});
  // The header's buttons stay within the panel.
  const eng::Rect2 panel = scene->popup->find_child_as<eng::Control>("Panel")->global_rect();
  EXPECT_LE(scene->popup->find_child_as<eng::Control>("Close")->global_rect().right(),
            panel.right());
}

}  // namespace
}  // namespace garden_test
