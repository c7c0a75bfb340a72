// The room as the player first sees it: the ghost desk with its set-up tag, the hint banner, and
// the desk offer open over the dimmed view. Saved as build/garden/room_offer.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "art/art.h"
#include "common/ui_over_view.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_root.h"
#include "garden/room_scene.h"
#include "state/life_fixture.h"

namespace glim {
namespace {

class RoomGl : public life_test::LifeTest {};

TEST_F(RoomGl, TheDeskOfferOpensOverTheGhostDesk) {
  REQUIRE_GL();
  constexpr int W = 1560, H = 720;
  eng::CanvasRenderer renderer;
  ASSERT_TRUE(renderer.init());
  test_pictures::EnglishTexts english;
  gs = english.model_like(*gs);
  Art art;
  (void)art.start(&english.loc);
  gs->data.setup = {};
  gs->data.coins = 200;

  eng::SceneTree tree;
  auto* ui = tree.root()->make_child<eng::UiRoot>();
  ui->set_window_size({W, H});
  auto* view = tree.root()->make_child<eng::SubView>(glm::ivec2(W, H));
  view->mipmaps = false;
  view->settings.msaa = 4;
  auto owned = std::make_unique<RoomScene>(gs.get());
  RoomScene* room = owned.get();
  view->add_child(std::move(owned));
  const RoomScene::Pose pose = RoomScene::shot_pose("room_setup");
  room->walker.set_pose(pose.at, pose.yaw, pose.pitch);
  for (int i = 0; i < 20; ++i) {
    room->cam()->view_size = {float(W), float(H)};
    tree.step(1.0 / 60.0);
  }
  ASSERT_NE(room->hint_banner.get(), nullptr);
  room->go_desk();
  ASSERT_TRUE(room->offer_open());
  auto* buy = dynamic_cast<eng::Button*>(room->buy_button.get());
  ASSERT_NE(buy, nullptr);
  EXPECT_FALSE(buy->is_disabled()) << "200 coins pay for the desk";
  for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);

  view->draw(0.0);
  const eng::Image shot = view->image();
  std::shared_ptr<eng::CanvasImage> back;
  const eng::Image img = test_pictures::ui_over(*ui, renderer, shot, back);
  const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/garden";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(img.save_png(dir + "/room_offer.png"));

  // The offer's card and its buy button lie inside the screen, above the dimmed room.
  const eng::Rect2 b = buy->global_rect();
  EXPECT_GE(b.left(), 0.0f);
  EXPECT_LE(b.right(), float(W));
  EXPECT_LE(b.bottom(), float(H));
  EXPECT_LT(glt::luminance(img.pixel(20, 360)), glt::luminance(shot.pixel(20, 360)));
}

}  // namespace
}  // namespace glim
