// Opening and leaving the desk, the desk props' places and the camera.
#include <cmath>

#include "desk/desk_fixture.h"
#include "desk/desk_lens.h"
#include "engine/render/primitives.h"
#include "engine/ui/ui_root.h"
#include "services/transition.h"
#include "state/desk_db.h"

using namespace desk_test;

namespace {

// A box prop of the given footprint registered under uid, as a spawned prop would be.
eng::Node3D* box_prop(DeskScene& s, int64_t uid, glm::vec2 size, glm::vec2 at) {
  auto* n =
      s.make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({size.x, 0.1f, size.y})));
  Footprint::settle(n, at, 0.0f);
  // Being listed in _props makes the box an obstacle for other uids and lets _prop_rect find it;
  // the scene owns the node.
  s._props[uid] = n;
  return n;
}

}  // namespace

TEST_F(DeskTest, WithoutTheSetUpTheDeskBuildsNothingAndGoesToTheRoom) {
  gs->data.setup.tank = false;
  auto* ui = tree.root()->make_child<eng::UiRoot>();
  ui->set_window_size({1280, 720});
  auto* scenes = tree.root()->make_child<eng::Node>("scenes");
  auto* tr = tree.root()->add_child(std::make_unique<Transition>(ui, scenes));
  // The hooks keep the scene change from writing a save and report a run without a display.
  tr->hooks.save = [] {};
  tr->hooks.headless = [] { return true; };
  tr->register_scene(Transition::DESK, [this] { return std::make_unique<DeskScene>(gs.get()); });
  ASSERT_TRUE(tr->open_first(Transition::DESK));
  auto* desk = dynamic_cast<DeskScene*>(tr->current_scene());
  ASSERT_NE(desk, nullptr);
  EXPECT_FALSE(desk->set_up());
  EXPECT_EQ(desk->child_count(), 0u);
  // The change to the room takes some frames, so the loop waits for it, but gives up after 200,
  // about 3.3 s.
  for (int i = 0; i < 200 && tr->current_path() != Transition::ROOM; ++i) frames(1);
  EXPECT_EQ(tr->current_path(), Transition::ROOM);
}

TEST_F(DeskTest, OpeningShowsTheActiveTerrariumAtItsDeskPlaceSeenFromTheFront) {
  gs->data.terrariums.push_back(gs->new_terrarium(2, "vivarium"));
  gs->data.active = 2;
  gs->data.desk.terrarium = {0.1, 0.05};
  open();
  ASSERT_TRUE(scene->set_up());
  EXPECT_EQ(scene->_tid, 2);
  EXPECT_EQ(scene->terr_root->position(), glm::vec3(0.1f, 0.0f, 0.05f));
  // Uid 0 stands for the terrarium itself, so it takes part in the placing rules like a prop.
  EXPECT_EQ(scene->_props.at(0).get(), scene->terr_root);
  EXPECT_EQ(scene->mode(), "view");
  const glm::vec3 eye = scene->cam->position();
  EXPECT_NEAR(eye.x, 0.1f, 1e-5f);
  EXPECT_NEAR(eye.y, 0.52f, 1e-5f);
  // The view pose is relative to the terrarium: its desk place of (0.1, 0.05) is added to the
  // camera's x and z.
  EXPECT_NEAR(eye.z, 0.98f + 0.05f, 1e-5f);
  EXPECT_NEAR(scene->_cam_look.y, 0.06f, 1e-5f);
  EXPECT_FLOAT_EQ(scene->cam->fov, 46.0f);
  EXPECT_FALSE(saved());
}

TEST_F(DeskTest, ASaveWithoutADeskLayoutGetsTheDefaultOneInMemoryOnly) {
  gs->data.desk = DeskLayout{};
  open();
  EXPECT_EQ(gs->data.desk, DeskDB::default_layout());
  EXPECT_FALSE(saved());
}

TEST_F(DeskTest, APropIsFreeOnlyInsideTheDeskAndACentimetreFromOthers) {
  open();
  // A 10 cm box in the open desk right of the terrarium, clear of the default props.
  box_prop(*scene, 7, {0.1f, 0.1f}, {0.6f, 0.35f});
  struct Case {
    const char* what;
    // A rect is its low corner in x and z, then its size. The box centred on x = 0.6 ends at 0.65,
    // so a rect starting at 0.655 is only 5 mm away and refused.
    GroundRect r;
    bool free;
  } cases[] = {
      {"open desk", {-0.8f, 0.3f, 0.1f, 0.1f}, true},
      {"over the back edge", {-0.8f, -0.5f, 0.1f, 0.1f}, false},
      {"over the right edge", {0.85f, 0.0f, 0.1f, 0.1f}, false},
      {"on the terrarium", {-0.1f, -0.05f, 0.1f, 0.1f}, false},
      {"touching the terrarium's margin", {0.23f + 0.001f, 0.0f, 0.1f, 0.1f}, false},
      {"a centimetre from the terrarium", {0.23f + 0.0101f, 0.0f, 0.1f, 0.1f}, true},
      {"under 1 cm from the other prop", {0.65f + 0.005f, 0.3f, 0.1f, 0.1f}, false},
  };
  // No prop has uid 99, so nothing is left out of the check as being the asker itself.
  for (const Case& c : cases) EXPECT_EQ(scene->_prop_free(99, c.r), c.free) << c.what;
  // A prop never blocks itself.
  EXPECT_TRUE(scene->_prop_free(7, scene->_prop_rect(7)));
}

TEST_F(DeskTest, APropOnTheTerrariumMovesToTheNearestFreeGridPoint) {
  open();
  eng::Node3D* n = box_prop(*scene, 7, {0.1f, 0.1f}, {0.0f, 0.0f});
  const auto p = scene->_find_free(n, 7, {0.0f, 0.0f});
  ASSERT_TRUE(p.has_value());
  // The test never moves the box off the terrarium, so this holds only if _find_free left it
  // standing at the point it found.
  EXPECT_TRUE(scene->_prop_free(7, scene->_prop_rect(7)));
  // Nearest grid points to the middle that clear the 0.46 x 0.32 m terrarium plus the gaps.
  EXPECT_NEAR(std::min(std::abs(p->x), std::abs(p->y)), 0.01f, 0.03f);
  // The way out in depth is the shorter one. The box's centre must pass half the terrarium and
  // half the box, 0.16 + 0.05 = 0.21, less a millimetre of tolerance.
  EXPECT_GT(std::abs(p->y), 0.16f + 0.05f - 0.001f);
  // Nowhere on the desk fits a prop wider than the desk.
  eng::Node3D* huge = box_prop(*scene, 8, {1.9f, 0.1f}, {0.0f, 0.5f});
  EXPECT_FALSE(scene->_find_free(huge, 8, {0.0f, 0.5f}).has_value());
}

TEST_F(DeskTest, FollowingACreatureKeepsTheCameraNearTheMiddleAndLetsGoWhenItLeaves) {
  const int64_t id = add("ant", Stage::adult);
  open();
  place(id, 0.17f, 0.0f);
  scene->set_focus(id);
  EXPECT_EQ(scene->_focus, id);
  const CamPose p = scene->_cam_pose("focus");
  // The camera itself goes only part of the way, to 0.0968 for a creature placed at 0.17, while
  // the look point follows the model fully.
  EXPECT_NEAR(p.pos.x, 0.0968f, 1e-4f);
  EXPECT_NEAR(p.look.x, scene->bug(id)->_model->global_position().x, 1e-5f);
  // The look point stays at least 1 cm above the soil, however low the creature is.
  EXPECT_GE(p.look.y, DeskScene::_soil_top() + 0.01f - 1e-6f);
  EXPECT_NEAR(p.pos.z - p.look.z, 0.42f, 1e-5f);

  scene->bug(id)->queue_free();
  // A queued node goes at the end of a frame, so the scene may notice the loss only in the next
  // one.
  frames(2);
  EXPECT_EQ(scene->_focus, -1);
  // Half a second outlasts the 0.4 s camera move, so the camera is back at the view pose.
  frames(30);
  EXPECT_NEAR(scene->cam->position().z, 0.98f, 1e-4f);
  // Following an id that is not shown is no follow.
  scene->set_focus(12345);
  EXPECT_EQ(scene->_focus, -1);
}

TEST_F(DeskTest, ACameraMoveLastsFourTenthsOfASecondAtAnyFrameRate) {
  open();
  for (double fps : {20.0, 60.0, 144.0}) {
    // Each round starts from the finished view pose, not from where the last one ended.
    scene->_apply_cam(scene->_cam_pose("view"));
    scene->_cam_go("edit");
    int n = 0;
    // The bound keeps a move that never ends from hanging the test.
    while (scene->_cam_t < 1.0f && n < 1000) {
      frames(1, 1.0 / fps);
      ++n;
    }
    // A move ends on a whole frame, hence the tolerance of one: at 144 fps, 0.4 s is 57.6 frames,
    // so 58 are needed, or 0.403 s.
    EXPECT_NEAR(n / fps, 0.4, 1.0 / fps + 1e-9) << fps;
    const CamPose e = scene->_cam_pose("edit");
    EXPECT_NEAR(glm::length(scene->cam->position() - e.pos), 0.0f, 1e-5f) << fps;
  }
}

TEST_F(DeskTest, TheLensShiftCentresTheTerrariumRightOfTheSidePanel) {
  open();
  scene->cam->view_size = {1560.0f, 720.0f};
  for (float inset : {0.0f, 60.0f}) {
    scene->_safe_left = inset;
    // The shift is worked out anew after each change of the inset. The middle of 1560 is 780, and
    // half of what the left side takes is added: 1050 without an inset, 1080 with 60.
    scene->_frame_offset();
    const auto px = DeskLens::to_screen(scene->cam, scene->_cam_look);
    ASSERT_TRUE(px.has_value());
    // 720 units high: pixels and interface units are one here.
    EXPECT_NEAR(px->x, 780.0f + (540.0f + inset) / 2.0f, 0.5f) << inset;
    // A pick through that pixel finds the point again.
    const auto back = DeskLens::to_plane(scene->cam, *px, scene->_cam_look.y);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(glm::length(*back - scene->_cam_look), 0.0f, 1e-4f);
  }
}

TEST_F(DeskTest, APropOfAnUnknownItemStaysInTheSaveUntouched) {
  gs->data.desk.props = {{.uid = 1, .item = "no_such_prop", .x = 0.0, .z = 0.0, .rot = 0.0}};
  // The copy is taken before opening, because open() can write a default layout into the same
  // field.
  const DeskLayout before = gs->data.desk;
  open();
  EXPECT_EQ(scene->_props.count(1), 0u);
  EXPECT_EQ(scene->_spawn_prop(before.props[0]), nullptr);
  EXPECT_EQ(gs->data.desk, before);
  EXPECT_FALSE(saved());
}
