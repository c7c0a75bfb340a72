// The garden drawn with its photo and tracking overlays as the player sees them, at the game's
// window shape: photo mode's viewfinder over a butterfly close ahead, with the picture it kept
// (build/garden/photo_viewfinder.png, build/garden/photo_kept.png), and a hidden stag beetle's
// trail of glinting signs leading away from the player (build/garden/rare_trail.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "art/art.h"
#include "art/creature.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/camera.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_open_fixture.h"

namespace glim {
namespace {

constexpr int W = 1560, H = 720;

class GardenOverlayPicture : public garden_test::GardenOpen {
 protected:
  void open_in_view() {
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({W, H});
    GardenTree::open_in_view({W, H});
  }
  // The 3D picture alone, drawn as the frame loop does (waiting tasks hear of it afterwards).
  eng::Image draw_view() {
    view->draw(0.0);
    view->frame_drawn.emit();
    return view->image();
  }
  // The 3D picture with the interface on top.
  eng::Image with_interface(const eng::Image& shot) {
    auto back = std::make_shared<eng::CanvasImage>(shot.width(), shot.height(),
                                                   eng::CanvasImage::Format::RGBA8);
    std::copy(shot.data().begin(), shot.data().end(), back->data());
    back->mark_changed();
    eng::Control* layer = ui->add_layer("backdrop", -10);
    auto* pic = layer->add<eng::TextureRect>();
    pic->set_anchors_preset(eng::LayoutPreset::FullRect);
    pic->set_texture(eng::TexRef::of(*back));
    eng::RenderTarget rt;
    EXPECT_TRUE(rt.create(W, H, 0, false));
    rt.bind();
    eng::DrawList dl;
    ui->record(dl);
    renderer.render(dl, eng::canvas_target(rt), ui->pixel_scale());
    eng::Image img = rt.read_pixels();
    layer->queue_free();
    frames(1);
    return img;
  }
  static void save(const eng::Image& img, const std::string& name) {
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/garden";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
  }
  // A world point in interface units.
  glm::vec2 on_screen(glm::vec3 p) const {
    return scene->cam()->unproject_position(p) * (float(H) / scene->cam()->view_size.y);
  }

  // The garden open in its view, the yard cleared, the player at the gate's standpoint.
  bool open_at(float pitch) {
    if (!renderer.init()) return false;
    art = std::make_unique<Art>();
    (void)art->start(&loc);
    open_in_view();
    frames(20);
    clear_yard();
    stand({1.6f, 7.6f}, 0.12f, pitch);
    frames(1);
    return true;
  }

  eng::CanvasRenderer renderer;
  std::unique_ptr<Art> art;
  eng::UiRoot* ui = nullptr;
};

TEST_F(GardenOverlayPicture, TheViewfinderFramesACloseButterflyAndThePhotoShowsIt) {
  REQUIRE_GL();
  ASSERT_TRUE(open_at(-12.0f));
  // A butterfly 1.1 m ahead and 0.25 m up, held still.
  const glm::vec2 ahead = scene->walker.pos + scene->walker.forward() * 1.1f;
  Bug3D* b = scene->_spawn_bug("butterfly");
  scene->rares->unhide(b);
  b->freeze();
  b->set_position({ahead.x, 0.25f, ahead.y});
  frames(10);
  GardenPhoto& p = *scene->photo;
  p._enter_photo();
  frames(10);
  ASSERT_TRUE(p._photo_mode);
  const auto subject = p._photo_subject();
  ASSERT_TRUE(subject.has_value());
  EXPECT_EQ(subject->bug, b);

  const eng::Image shot = draw_view();
  const eng::Image img = with_interface(shot);
  save(img, "photo_viewfinder");
  // The corner legs are white over the garden, the view centre carries its dot.
  const glm::vec2 corner{W * GardenPhoto::FRAME_AT, H * GardenPhoto::FRAME_AT};
  for (const glm::vec2 leg : {corner + glm::vec2(20.0f, 0.0f), corner + glm::vec2(0.0f, 20.0f)}) {
    const glm::vec4 c = img.pixel(int(leg.x), int(leg.y));
    EXPECT_GT(glt::luminance(c), 0.85f) << leg.x << "," << leg.y;
  }
  EXPECT_GT(glt::luminance(img.pixel(W / 2, H / 2)), 0.75f);
  // The HUD's camera button and the net are gone; the shutter sits at the right edge.
  EXPECT_FALSE(scene->_net_pivot->visible());
  const eng::Control* shutter = p.photo_layer()->find_child_as<eng::Control>("Shutter");
  ASSERT_NE(shutter, nullptr);
  const eng::Rect2 r = shutter->global_rect();
  EXPECT_GT(r.left(), W * 0.8f);
  EXPECT_LE(r.right(), float(W));
  EXPECT_NEAR(r.pos.y + GardenPhoto::SHUTTER / 2.0f, H / 2.0f, 2.0f);
  // Between the legs the picture is the garden's own.
  const glm::vec2 inside = corner + glm::vec2(60.0f, 60.0f);
  EXPECT_LT(glt::channel_diff(img.pixel(int(inside.x), int(inside.y)),
                              shot.pixel(int(inside.x), int(inside.y))),
            0.02f);

  // The shutter reads the view without the viewfinder and keeps the square around the subject.
  scene->start(p._take_photo());
  EXPECT_FALSE(p.photo_layer()->is_visible()) << "no second press while the frame is read";
  (void)draw_view();
  EXPECT_TRUE(p.photo_layer()->is_visible());
  const std::string file = (dir / "photos" / "butterfly.png").string();
  const eng::Image kept = eng::Image::load(file);
  ASSERT_EQ(kept.width(), GardenPhoto::PHOTO_SIDE);
  ASSERT_EQ(kept.height(), GardenPhoto::PHOTO_SIDE);
  save(kept, "photo_kept");
  EXPECT_EQ(gs->data.photos["butterfly"]["file"], "photos/butterfly.png");
  EXPECT_EQ(gs->data.coins, 20);
  // The butterfly fills the middle of the photo: it differs from the lawn at the edge, and
  // no viewfinder leg or dot was read along with it.
  const glm::vec4 mid = kept.pixel(128, 128), edge = kept.pixel(4, 250);
  EXPECT_GT(glt::channel_diff(mid, edge), 0.05f);
  int white = 0;
  for (int y = 0; y < 256; y += 2)
    for (int x = 0; x < 256; x += 2) white += glt::luminance(kept.pixel(x, y)) > 0.97f;
  EXPECT_LT(white, 40);
  frames(30);  // the flash fades
  save(with_interface(draw_view()), "photo_viewfinder_taken");
}

TEST_F(GardenOverlayPicture, AHiddenBeetlesTrailGlintsOnTheLawnWhileTheBeetleStaysUnseen) {
  REQUIRE_GL();
  ASSERT_TRUE(open_at(-16.0f));
  // A stag beetle 6.5 m ahead, its three signs laid on the line toward the player.
  const glm::vec2 fwd = scene->walker.forward();
  const glm::vec2 at = scene->walker.pos + fwd * 6.5f;
  Bug3D* b = scene->_spawn_bug("stag_beetle");
  b->set_position(b->clamp_point({at.x, GardenScene::_ground_y("stag_beetle"), at.y}));
  scene->rares->_maybe_hide(b);
  ASSERT_TRUE(GardenRares::is_hidden(*b));
  const glm::vec3 bp = b->position();
  const glm::vec2 home = glm::normalize(scene->walker.pos - glm::vec2(bp.x, bp.z));
  const GardenRares::Signs signs = GardenRares::signs_of(*b);
  for (size_t i = 0; i < signs.size(); ++i) {
    const glm::vec2 s = glm::vec2(bp.x, bp.z) + home * GardenRares::SIGN_DIST[i];
    signs[i]->set_position({s.x, 0.0f, s.y});
    signs[i]->set_rotation({0.0f, std::atan2(home.x, home.y), 0.0f});
  }
  frames(30);

  const eng::Image shot = draw_view();
  // The beetle itself is not drawn: shown, it changes its spot of the picture.
  const glm::vec2 bs = scene->cam()->unproject_position(GardenScene::_bug_point(*b));
  b->set_visible(true);
  const eng::Image seen = draw_view();
  b->set_visible(false);
  EXPECT_GT(glt::channel_diff(seen.pixel(int(bs.x), int(bs.y)), shot.pixel(int(bs.x), int(bs.y))),
            0.1f);
  const eng::Image img = with_interface(shot);
  save(img, "rare_trail");
  // Each sign carries a bright glint 0.12 m above it; the picture underneath does not.
  for (size_t i = 0; i < signs.size(); ++i) {
    const glm::vec2 g =
        on_screen(signs[i]->global_position() + glm::vec3(0.0f, GardenRares::GLINT_RISE, 0.0f));
    ASSERT_GT(g.x, 0.0f);
    ASSERT_LT(g.y, float(H));
    const glm::vec4 c = img.pixel(int(g.x), int(g.y));
    EXPECT_GT(glt::luminance(c), 0.9f) << i;
    EXPECT_LT(glt::luminance(shot.pixel(int(g.x), int(g.y))), 0.8f) << i;
  }
  // Close up the nearest sign's paw prints show on the ground.
  const glm::vec3 near_sign = signs.back()->global_position();
  stand({near_sign.x, near_sign.z + 1.2f}, 0.0f, -40.0f);
  frames(1);
  EXPECT_TRUE(GardenRares::is_hidden(*b)) << "3.3 m from the beetle it still hides";
  const eng::Image close = draw_view();
  save(with_interface(close), "rare_trail_close");
  const glm::vec3 first_paw =
      glm::vec3(signs.back()->global_transform() * glm::vec4(0.05f, 0.05f, -0.2f, 1.0f));
  const glm::vec2 ps = scene->cam()->unproject_position(first_paw);
  EXPECT_LT(glt::luminance(close.pixel(int(ps.x), int(ps.y))),
            glt::luminance(close.pixel(int(ps.x) + 40, int(ps.y))) - 0.15f);
}

}  // namespace
}  // namespace glim
