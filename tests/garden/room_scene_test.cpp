// The room opened headless through a real scene transition (the other scenes stand in as bare
// nodes): the set-up offer and its refusals, the cool-down and the one-offer rule, buying the
// desk and then the first terrarium, the exits and the menu's leaving, the ghosts, the desk-top
// tap behind the chair, the preview's near switch, and what the build makes of the save data.
#include "garden/room_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "garden/joystick.h"
#include "services/transition.h"
#include "state/desk_db.h"
#include "state/life_fixture.h"

namespace glim {
namespace {

constexpr int W = 1560, H = 720;

class RoomTest : public life_test::LifeTest {
 protected:
  RoomTest() {
    gs->data.tutorial_done = true;
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({W, H});
    auto* scenes = tree.root()->make_child<eng::Node>("scenes");
    auto t = std::make_unique<Transition>(ui, scenes);
    t->hooks.save = [] {};
    t->hooks.headless = [] { return true; };
    tr = tree.root()->add_child(std::move(t));
    tr->register_scene(Transition::ROOM, [this] { return std::make_unique<RoomScene>(gs.get()); });
    for (const char* p : {Transition::GARDEN, Transition::DESK, Transition::MENU})
      tr->register_scene(p, [p] { return std::make_unique<eng::Node>(p); });
    tr->scene_changed.connect(nullptr, [this](const std::string& p) { changed.push_back(p); });
  }

  void stage(bool desk, bool tank, int64_t coins) {
    gs->data.setup.desk = desk;
    gs->data.setup.tank = tank;
    gs->data.coins = coins;
  }
  RoomScene& open() {
    EXPECT_TRUE(tr->open_first(Transition::ROOM));
    settle();
    changed.clear();
    return *room();
  }
  RoomScene* room() const { return dynamic_cast<RoomScene*>(tr->current_scene()); }
  // One frame, with the camera on the harness's view size.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.t += dt;
      if (RoomScene* r = room())
        if (r->cam()) r->cam()->view_size = {float(W), float(H)};
      tree.step(dt);
      ui->layout();
    }
  }
  void settle() { frames(2); }
  // Runs the transition to its end (fade out, swap, fade in).
  void finish_change() { frames(80); }

  bool press(const eng::Control* c) {
    if (!c) return false;
    ui->layout();
    const eng::Rect2 r = c->global_rect();
    const glm::vec2 at = r.pos + r.size * 0.5f;
    const bool took = ui->touch({eng::UiTouch::Type::Press, 0, at, {}});
    ui->touch({eng::UiTouch::Type::Release, 0, at, {}});
    ui->layout();
    return took;
  }
  // Holds the stick pushed straight up with finger 1 (the room may be gone at the release).
  void hold_stick_forward(RoomScene& r) {
    Joystick* j = r.joystick.get();
    ASSERT_NE(j, nullptr);
    _stick = j->global_rect().pos + j->rest_origin();
    ui->touch({eng::UiTouch::Type::Press, 1, _stick, {}});
    ui->touch({eng::UiTouch::Type::Drag, 1, _stick + glm::vec2(0.0f, -110.0f), {0.0f, -110.0f}});
  }
  void release_stick() { ui->touch({eng::UiTouch::Type::Release, 1, _stick, {}}); }
  glm::vec2 _stick{0.0f};
  // A tap on the view at the interface point over a world point.
  void tap_world(RoomScene& r, glm::vec3 p) {
    const glm::vec2 px = r.cam()->unproject_position(p) * (float(H) / r.cam()->view_size.y);
    ASSERT_FALSE(ui->touch({eng::UiTouch::Type::Press, 0, px, {}}));
    ui->touch({eng::UiTouch::Type::Release, 0, px, {}});
  }
  void close_offer(RoomScene& r) {
    eng::Control* root = r._modal_root.get();
    ASSERT_NE(root, nullptr);
    for (size_t i = 0; i < root->child_control_count(); ++i) root->child_control(i)->queue_free();
    frames(1);
  }
  static std::string label_text(const eng::Control* c, const std::string& name) {
    if (!c) return "";
    for (const auto& k : c->children()) {
      if (auto* l = dynamic_cast<const eng::Label*>(k.get()); l && l->name() == name)
        return l->text();
      if (auto* kc = dynamic_cast<const eng::Control*>(k.get())) {
        std::string t = label_text(kc, name);
        if (!t.empty()) return t;
      }
    }
    return "";
  }

  eng::SceneTree tree;
  eng::UiRoot* ui = nullptr;
  Transition* tr = nullptr;
  std::vector<std::string> changed;
};

TEST_F(RoomTest, TheDeskOfferWithTooFewCoinsIsRefusedAndComesBackAfterItsCoolDownOnly) {
  stage(false, false, 120);
  RoomScene& r = open();
  r.walker.set_pose({0.9f, -2.9f}, 0.0f, -12.0f);
  hold_stick_forward(r);
  frames(30);  // 0.5 s: past z -3.35, facing the ghost desk
  ASSERT_EQ(r.offers_opened, 1);
  auto* buy = dynamic_cast<eng::Button*>(r.buy_button.get());
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->is_disabled()) << "150 coins asked, 120 held";
  press(buy);
  EXPECT_EQ(gs->data.coins, 120);
  EXPECT_FALSE(gs->has_desk());

  // Held open, the offer is the only one however long the player presses on.
  frames(120);
  EXPECT_EQ(r.offers_opened, 1);
  EXPECT_EQ(r._modal_root->child_control_count(), 1u);

  // Closed and walked on: the next opens once 1.5 s have passed since the last one opened.
  close_offer(r);
  r.walker.set_pose({0.9f, -3.5f}, 0.0f, -12.0f);
  frames(1);
  const int before = r.offers_opened;
  EXPECT_EQ(before, 2) << "the cool-down of the first offer has run out";
  frames(60);  // 1.0 s into the new cool-down
  close_offer(r);
  frames(20);  // 1.35 s
  EXPECT_EQ(r.offers_opened, before);
  frames(12);  // 1.55 s
  EXPECT_EQ(r.offers_opened, before + 1);
  EXPECT_FALSE(r._leaving);
  release_stick();
}

TEST_F(RoomTest, BuyingTheDeskThenTheTerrariumLeadsThroughTheRoomToTheDesk) {
  stage(false, false, 200);
  RoomScene& first = open();
  EXPECT_EQ(label_text(first.hint_banner.get(), "HintText"), "setup_desk_hint");
  EXPECT_NE(first._mats.count("ghost_edge"), 0u);
  ASSERT_TRUE(press(first.desk_button.get()));
  ASSERT_EQ(first.offers_opened, 1);
  ASSERT_TRUE(press(first.buy_button.get()));
  EXPECT_TRUE(first._leaving);
  EXPECT_EQ(gs->data.coins, 50);
  EXPECT_EQ(gs->arrive, "desk");
  finish_change();
  ASSERT_EQ(changed, std::vector<std::string>{Transition::ROOM});

  RoomScene& second = *room();
  ASSERT_NE(&second, &first);
  EXPECT_EQ(second.walker.pos, glm::vec2(0.9f, -2.75f)) << "in front of the desk";
  EXPECT_EQ(gs->arrive, "");
  EXPECT_EQ(label_text(second.hint_banner.get(), "HintText"), "setup_tank_hint");
  const auto* coins = second.coin_pill->meta_control_as<eng::Label>("label");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text(), "50");
  // The chair and the desk close the segment list; the ghost terrarium stands on the desk.
  ASSERT_GE(second.segments.size(), 13u);
  const auto& s = second.segments;
  EXPECT_EQ(s[s.size() - 8].a, glm::vec2(0.23f, -3.92f));
  EXPECT_EQ(s[s.size() - 4].a, glm::vec2(-0.1f, -5.0f));
  EXPECT_NEAR(second._ghost_at.y, RoomScene::DESK_TOP + 0.3f, 1e-5f);

  gs->data.coins = 130;
  ASSERT_TRUE(press(second.desk_button.get()));
  ASSERT_EQ(second.offers_opened, 1);
  ASSERT_TRUE(press(second.buy_button.get()));
  EXPECT_TRUE(gs->setup_done());
  EXPECT_EQ(gs->data.coins, 30);
  EXPECT_EQ(gs->desk_from, "room");
  finish_change();
  EXPECT_EQ(changed.back(), Transition::DESK);
}

TEST_F(RoomTest, APurchaseTheGameRefusesLeavesTheOfferOpen) {
  stage(false, false, 200);
  RoomScene& r = open();
  r.go_desk();
  ASSERT_TRUE(r.offer_open());
  gs->data.coins = 20;  // spent elsewhere while the offer stood open
  ASSERT_TRUE(press(r.buy_button.get()));
  frames(2);
  EXPECT_TRUE(r.offer_open());
  EXPECT_FALSE(r._leaving);
  EXPECT_FALSE(gs->has_desk());
  EXPECT_TRUE(changed.empty());
}

TEST_F(RoomTest, ClosingAnOfferAndPressingTheDeskWithinItsCoolDownDoesNothing) {
  stage(true, false, 500);
  RoomScene& r = open();
  r.go_desk();
  close_offer(r);
  frames(60);
  r.go_desk();
  EXPECT_EQ(r.offers_opened, 1);
  frames(30);
  r.go_desk();
  EXPECT_EQ(r.offers_opened, 2);
}

TEST_F(RoomTest, OnceSetUpTheDeskLeadsToTheDeskSceneWithoutGhostBannerOrMarker) {
  stage(true, true, 0);
  RoomScene& r = open();
  EXPECT_EQ(r._mats.count("ghost_edge"), 0u);
  EXPECT_EQ(r.hint_banner.get(), nullptr);
  EXPECT_EQ(r._setup_mark.get(), nullptr);
  r.walker.set_pose({0.9f, -3.0f}, 0.0f, -12.0f);
  hold_stick_forward(r);
  frames(40);
  EXPECT_EQ(r.offers_opened, 0);
  EXPECT_TRUE(r._leaving);
  EXPECT_EQ(gs->desk_from, "room");
  release_stick();
  finish_change();
  EXPECT_EQ(changed, std::vector<std::string>{Transition::DESK});
}

TEST_F(RoomTest, TheDoorLeadsToTheGardenAndTheMenuButtonStopsAHeldStick) {
  struct Case {
    const char* name;
    bool menu_first;
    const char* scene;
    const char* arrive;
  };
  const Case cases[] = {{"door", false, Transition::GARDEN, "door"},
                        {"menu", true, Transition::MENU, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changed.clear();
    gs->arrive.clear();
    stage(false, false, 0);
    RoomScene& r = open();
    // Facing the door just inside it, the stick held forward.
    r.walker.set_pose({0.0f, -0.7f}, eng::PI, -12.0f);
    hold_stick_forward(r);
    if (c.menu_first) {
      ASSERT_TRUE(press(r.menu_button.get()));
    }
    finish_change();
    release_stick();
    EXPECT_EQ(changed, std::vector<std::string>{c.scene});
    EXPECT_EQ(gs->arrive, c.arrive);
  }
}

TEST_F(RoomTest, ATapOnTheDeskTopBehindTheChairStillReachesTheDesk) {
  stage(true, false, 0);
  RoomScene& r = open();  // arrives in front of the desk, facing it
  frames(30);
  struct Case {
    float x;
    float steer_x;
  };
  for (const Case& c : {Case{0.45f, 1.0f}, Case{0.05f, 1.0f}, Case{1.5f, 1.5f}}) {
    SCOPED_TRACE(c.x);
    r.walker.set_pose({0.9f, -2.75f}, 0.0f, -18.0f);
    frames(1);
    tap_world(r, {c.x, RoomScene::DESK_TOP, -4.6f});
    ASSERT_TRUE(r.walker._move_target.has_value());
    EXPECT_NEAR(r.walker._move_target->x, c.steer_x, 1e-4f);
    EXPECT_FLOAT_EQ(r.walker._move_target->y, -5.0f);
  }
  // From beside the chair the walk ends in the terrarium offer.
  r.walker.set_pose({0.45f, -2.9f}, 0.0f, -18.0f);
  frames(1);
  tap_world(r, {0.45f, RoomScene::DESK_TOP, -4.3f});
  frames(300);
  EXPECT_EQ(r.offers_opened, 1);
}

TEST_F(RoomTest, ThePreviewLivesOnlyNearTheTerrarium) {
  add("ladybug", Stage::adult);
  add("snail", Stage::adult);
  stage(true, true, 0);
  RoomScene& r = open();
  ASSERT_EQ(r._terr_bugs.size(), 2u);
  const glm::vec3 t = r._terr->global_position();
  r.walker.set_pose({t.x, t.z + 3.5f}, 0.0f, -12.0f);
  frames(16);
  EXPECT_FALSE(r.preview_live());
  Bug3D* b = r._terr_bugs.front().get();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->is_processing());
  const glm::vec3 still = b->position();
  frames(30);
  EXPECT_EQ(b->position(), still);
  const int kept_apart = r.separations;
  r.walker.set_pose({t.x, t.z + 3.3f}, 0.0f, -12.0f);
  frames(16);  // within a quarter second
  EXPECT_TRUE(r.preview_live());
  EXPECT_TRUE(b->is_processing());
  EXPECT_GT(r.separations, kept_apart);
}

TEST_F(RoomTest, OneCreatureInThePreviewNeedsNoSeparation) {
  add("ladybug", Stage::adult);
  stage(true, true, 0);
  RoomScene& r = open();
  r.walker.set_pose({0.9f, -3.0f}, 0.0f, -12.0f);
  frames(20);
  EXPECT_TRUE(r.preview_live());
  EXPECT_EQ(r.separations, 0);
}

TEST_F(RoomTest, PhotosAndJarsFollowTheFoundSpecies) {
  struct Case {
    std::vector<std::string> found;
    std::vector<std::string> wall;
    int jars;
  };
  const std::vector<std::string> eight = {"ant",     "bee",   "butterfly",   "firefly",
                                          "ladybug", "snail", "stag_beetle", "woodlouse"};
  const Case cases[] = {
      {{}, {"butterfly", "ladybug", "stag_beetle"}, 2},
      {{"ladybug"}, {"ladybug", "butterfly", "stag_beetle"}, 2},
      {eight, {"ant", "bee", "butterfly"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found.size());
    gs->data.found.clear();
    for (const std::string& t : c.found) gs->data.found[t].n = 1;
    RoomScene& r = open();
    frames(1);
    ASSERT_TRUE(r.photos_placed);
    EXPECT_EQ(r.wall_ids, c.wall);
    EXPECT_EQ(int(r._jar_spots.size()), c.jars);
    const size_t labels = std::min(c.found.size(), size_t(c.jars));
    EXPECT_EQ(r.label_ids, std::vector<std::string>(c.found.begin(), c.found.begin() + labels));
    // The row of jars is centred at x -2.25 on the chest.
    const float mid = (r._jar_spots.front().x + r._jar_spots.back().x) / 2.0f;
    EXPECT_NEAR(mid, -2.25f, 1e-5f);
  }
}

TEST_F(RoomTest, StaticGeometryIsOneMeshPerMaterialAndShadowFlag) {
  add("ladybug", Stage::adult);
  stage(true, true, 0);
  RoomScene& r = open();
  std::set<std::pair<const eng::Material*, bool>> keys;
  for (eng::Node3D* n : r.merged) {
    auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
    ASSERT_NE(mi, nullptr);
    EXPECT_TRUE(keys.insert({mi->material_override.get(), mi->cast_shadow}).second)
        << "two meshes for one key";
  }
  // The wall material casts in the walls and not in the ceiling; the frame is shared by the
  // jar lids and the terrarium's frame.
  const eng::Material* wall = r._mats.at("wall").get();
  EXPECT_TRUE(keys.count({wall, true}) && keys.count({wall, false}));
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                          [&](const auto& k) { return k.first == r._mats.at("frame").get(); }),
            1);
  EXPECT_LT(r.merged.size(), 45u);
  // The models' sun shadows come from one shadow-only mesh; an opaque model casts none itself.
  auto* shadows = dynamic_cast<eng::MeshInstance3D*>(r.model_shadows);
  ASSERT_NE(shadows, nullptr);
  EXPECT_TRUE(shadows->shadow_only);
  auto* bed = dynamic_cast<eng::MeshInstance3D*>(r.placed.at("old_bed_frame")->child(0));
  ASSERT_NE(bed, nullptr);
  EXPECT_FALSE(bed->cast_shadow);
}

TEST_F(RoomTest, TheBuildFollowsTheSavedDeskAndIsTheSameEveryTime) {
  stage(true, false, 0);
  gs->data.desk = DeskDB::default_layout();
  gs->data.desk.terrarium = {0.2, -0.1};
  RoomScene& a = open();
  EXPECT_NEAR(a._ghost_at.x, 1.1f, 1e-5f);
  EXPECT_NEAR(a._ghost_at.z, -4.6f, 1e-5f);
  // The five walls come first.
  ASSERT_GE(a.segments.size(), 5u);
  EXPECT_EQ(a.segments[0].a, glm::vec2(-3.0f, -5.0f));
  EXPECT_EQ(a.segments[4].b, glm::vec2(3.0f, 0.0f));
  const std::vector<WallSegment> first = a.segments;
  size_t first_meshes = a.merged.size();
  std::vector<size_t> first_sizes;
  for (eng::Node3D* n : a.merged)
    first_sizes.push_back(
        dynamic_cast<eng::MeshInstance3D*>(n)->mesh->surface_arrays(0).positions.size());
  // Opened again: the same shelf of books and everything else.
  RoomScene& b = open();
  ASSERT_NE(&a, &b);
  ASSERT_EQ(b.merged.size(), first_meshes);
  for (size_t i = 0; i < first_meshes; ++i)
    EXPECT_EQ(
        dynamic_cast<eng::MeshInstance3D*>(b.merged[i])->mesh->surface_arrays(0).positions.size(),
        first_sizes[i]);
  ASSERT_EQ(b.segments.size(), first.size());
}

TEST_F(RoomTest, TheHarnessPosesEachShotName) {
  struct Case {
    const char* name;
    glm::vec2 at;
    float yaw, pitch;
  };
  const Case cases[] = {{"room_setup", {0.6f, -1.9f}, 0.12f, -14.0f},
                        {"room_setup_tank", {0.6f, -1.9f}, 0.12f, -14.0f},
                        {"room_desk", {0.9f, -3.1f}, 0.0f, -28.0f},
                        {"room_door", {0.3f, -3.6f}, eng::PI - 0.15f, -6.0f},
                        {"room", {-0.6f, -0.6f}, -0.35f, -14.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoomScene::Pose p = RoomScene::shot_pose(c.name);
    EXPECT_EQ(p.at, c.at);
    EXPECT_FLOAT_EQ(p.yaw, c.yaw);
    EXPECT_FLOAT_EQ(p.pitch, c.pitch);
  }
}

}  // namespace
}  // namespace glim
