// Flip stones, pitfall traps and the dip net's result in the opened garden (garden_methods*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "garden/methods_fixture.h"

namespace glim::methods_test {
namespace {

// The creatures that came out beside a stone since `before` (world cells spawn their own).
std::vector<Bug3D*> came_out(GardenScene& g, const std::vector<Bug3D*>& before, glm::vec3 stone) {
  std::vector<Bug3D*> out;
  for (Bug3D* b : g.bugs())
    if (std::find(before.begin(), before.end(), b) == before.end() &&
        GardenScene::_hdist(b->position(), stone) < 0.3f)  // just off the stone's own circle
      out.push_back(b);
  return out;
}

// ==== stones ====

TEST_F(MethodsTest, FourYardStonesLieApartInFreeGroundTheSameEveryRun) {
  const size_t plain_circles = [&] {
    Backyard y;
    eng::Node holder;
    y.build(&holder);
    return y.circles->size();
  }();
  GardenScene& g = open();
  const std::vector<eng::Node3D*> first = m()._stones();
  ASSERT_EQ(first.size(), size_t(Methods::YARD_STONE_N));
  std::vector<glm::vec2> at;
  for (eng::Node3D* s : first) {
    const glm::vec2 p{s->position().x, s->position().z};
    EXPECT_TRUE(s->is_in_group("flip_stone"));
    EXPECT_GE(glm::length(p - Backyard::POND), Backyard::POND_R + 1.0f);
    for (const glm::vec2& q : at) EXPECT_GE(glm::length(p - q), Methods::STONE_GAP);
    at.push_back(p);
  }
  // Their circles and grass masks joined the yard's lists, which creatures and grass read.
  ASSERT_EQ(g.yard.circles->size(), plain_circles + 4);
  EXPECT_EQ(g.obstacles, g.yard.circles);
  EXPECT_FLOAT_EQ(g.yard.circles->back().r, 0.18f);
  EXPECT_FLOAT_EQ(g.yard.grass_masks.back().w, 0.4f);
  close();
  open();
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_EQ(glm::vec2(m()._stones()[i]->position().x, m()._stones()[i]->position().z), at[i]);
}

TEST_F(MethodsTest, TheStoneTableDecidesWhatSitsUnderAStone) {
  // After the pitch and the empty roll, one fraction picks along woodlouse 6, ant 3, snail 2
  // and the legendary stag beetle 1 x 0.15 (total 11.15).
  const std::pair<double, const char*> cases[] = {{0.0, "woodlouse"}, {0.53, "woodlouse"},
                                                  {0.55, "ant"},      {0.80, "ant"},
                                                  {0.82, "snail"},    {0.995, "stag_beetle"}};
  GardenScene& g = open();
  for (const auto& [fraction, type] : cases) {
    eng::Node3D* s = m()._stones()[0];
    s->set_meta("cool", 0.0);
    s->set_meta("up", false);
    stand({s->position().x, s->position().z + 1.0f}, {0.0f, -1.0f});
    const std::vector<Bug3D*> before = g.bugs();
    draws.floats = {0.5, 0.9, fraction};
    m().flip(s);
    seconds(0.3);
    const std::vector<Bug3D*> out = came_out(g, before, s->position());
    ASSERT_EQ(out.size(), size_t(1)) << type;
    EXPECT_EQ(out[0]->type, type) << fraction;
    EXPECT_EQ(usage.last("stone_flip")->value("found", ""), type);
  }
}

TEST_F(MethodsTest, TheFirstFlipAlwaysFindsAndLaterOnesMayFindDampSoil) {
  GardenScene& g = open();
  eng::Node3D* s = m()._stones()[0];
  stand({s->position().x, s->position().z + 1.0f}, {0.0f, -1.0f});
  std::vector<Bug3D*> before = g.bugs();
  draws.floats = {0.5, 0.0, 0.0};  // an empty roll on the very first flip
  m().flip(s);
  EXPECT_EQ(toast(), "stone_tip");  // the tip comes first
  seconds(0.3);
  EXPECT_EQ(toast(), "found woodlouse");
  EXPECT_EQ(came_out(g, before, s->position()).size(), size_t(1));

  eng::Node3D* t = m()._stones()[1];
  stand({t->position().x, t->position().z + 1.0f}, {0.0f, -1.0f});
  before = g.bugs();
  draws.floats = {0.5, 0.2};  // below 0.25 once the player has flipped before
  m().flip(t);
  EXPECT_NE(toast(), "stone_tip");
  seconds(0.3);
  EXPECT_EQ(toast(), "stone_empty");
  EXPECT_TRUE(came_out(g, before, t->position()).empty());
  EXPECT_EQ(usage.last("stone_flip")->value("found", "x"), "");
  EXPECT_EQ(gs->stat_count("stones"), 2);
}

TEST_F(MethodsTest, AFoundCreatureSitsFrozenAtTheStoneThenRunsUnlessItIsBeingCaught) {
  GardenScene& g = open();
  for (bool caught : {false, true}) {
    eng::Node3D* s = m()._stones()[caught ? 1 : 0];
    stand({s->position().x, s->position().z + 1.0f}, {0.0f, -1.0f});
    const std::vector<Bug3D*> before = g.bugs();
    draws.floats = {0.5, 0.9, 0.0};
    m().flip(s);
    seconds(0.25);
    frames(1);
    const std::vector<Bug3D*> out = came_out(g, before, s->position());
    ASSERT_EQ(out.size(), size_t(1));
    Bug3D* b = out[0];
    EXPECT_EQ(b->state, Bug3D::State::FROZEN);
    const int64_t surprised = b->meta_or<int64_t>("surprised", 0);
    EXPECT_NEAR(double(surprised), double(gs->clock().monotonic_ms()) + 1300.0, 40.0);
    if (caught) g._catch_bug = b;
    seconds(1.2);
    EXPECT_EQ(b->state, Bug3D::State::FROZEN);
    seconds(0.2);
    EXPECT_EQ(b->state, caught ? Bug3D::State::FROZEN : Bug3D::State::FLEE) << caught;
    g._catch_bug = nullptr;
  }
}

TEST_F(MethodsTest, WhatComesOutInAWorldCellBelongsToThatCell) {
  GardenScene& g = open();
  const glm::vec3 yard{-3.0f, 0.0f, 4.0f}, cell{2.0f, 0.0f, 19.0f};
  Bug3D* home = m()._spawn_at("ant", yard);
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->has_meta("cell"));  // a yard creature: the yard respawns after its catch
  Bug3D* wild = m()._spawn_at("woodlouse", cell);
  ASSERT_NE(wild, nullptr);
  const CellId* tag = wild->meta<CellId>("cell");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(*tag, (CellId{0, 0}));  // its cell frees it when it unloads
  // It roams the cell shrunk by 1 m, and sits at the stone.
  EXPECT_FLOAT_EQ(wild->area_size.x, World::CELL - 2.0f);
  EXPECT_LT(GardenScene::_hdist(wild->position(), cell), 0.6f);  // within the cell's jitter
  EXPECT_EQ(g.bugs().back(), wild);
}

TEST_F(MethodsTest, AFlippedStoneTipsAwayRestsAgainAndCoolsDown) {
  open();
  eng::Node3D* s = m()._stones()[0];
  const glm::vec3 at = s->position();
  stand({at.x, at.z + 1.0f}, {0.0f, -1.0f});  // the player stands on the +z side
  m().flip(s);
  EXPECT_FALSE(Methods::ready(*s, 0.0));
  seconds(1.0);
  auto* tip = s->find_child_as<eng::Node3D>("Tip", false);
  ASSERT_NE(tip, nullptr);
  EXPECT_LT(tip->position().z, -0.2f);  // shifted away from the player
  EXPECT_NEAR(tip->position().y, 0.03f, 0.005f);
  seconds(6.0);  // 7 s: back at rest, still cooling
  EXPECT_FALSE(s->meta_or<bool>("up", true));
  EXPECT_NEAR(glm::length(tip->position()), 0.0f, 1e-4f);
  const double now = double(gs->clock().monotonic_ms()) / 1000.0;
  EXPECT_FALSE(Methods::ready(*s, now));
  EXPECT_TRUE(Methods::ready(*s, now + 233.5));
}

TEST_F(MethodsTest, TapsFlipNearStonesAndWalkToFarOnes) {
  GardenScene& g = open();
  eng::Node3D* s = m()._stones()[0];
  const glm::vec3 at = s->position();
  glm::vec2 sp;
  // Far (3 m): the tap walks the player there and the stone waits.
  stand({at.x, at.z + 3.0f}, {0.0f, -1.0f}, -35.0f);
  ASSERT_TRUE(m()._screen(at + glm::vec3(0, 0.06f, 0), sp));
  EXPECT_FALSE(m().tap(sp + glm::vec2(95.0f, 0.0f)));  // beyond 90 units on screen
  EXPECT_TRUE(m().tap(sp + glm::vec2(20.0f, 0.0f)));
  EXPECT_TRUE(s->meta_or<bool>("up", true) == false);
  EXPECT_EQ(m()._pending.get(), s);
  ASSERT_TRUE(g.walker._move_target.has_value());
  // Walking up: it flips once the player is within 1.28 m.
  stand({at.x, at.z + 1.3f}, {0.0f, -1.0f});
  m().process(0.016);
  EXPECT_FALSE(s->meta_or<bool>("up", false));
  stand({at.x, at.z + 1.2f}, {0.0f, -1.0f});
  m().process(0.016);
  EXPECT_TRUE(s->meta_or<bool>("up", false));
  EXPECT_EQ(m()._pending.get(), nullptr);
  // A tipped stone is no longer picked.
  ASSERT_TRUE(m()._screen(at + glm::vec3(0, 0.06f, 0), sp));
  EXPECT_FALSE(m().tap(sp));
}

// ==== traps ====

TEST_F(MethodsTest, ATrapHoldsItsCreatureAfterHalfAnHourAlsoAcrossARestart) {
  gs->data.items["trap_cup"] = 1;
  GardenScene& g = open();
  stand({0.0f, 2.0f}, {0.0f, 1.0f});
  m().place_trap();
  ASSERT_EQ(gs->traps().size(), size_t(1));
  const Json rec = gs->traps()[0];
  EXPECT_NEAR(eng::json_get_number(rec, "z"), 3.2, 1e-4);
  EXPECT_NEAR(eng::json_get_number(rec, "ready"), clock.t + 1800.0, 1.0);
  EXPECT_EQ(toast(), "trap_set");
  EXPECT_EQ(usage.count("trap_set"), 1);
  EXPECT_EQ(gs->item_count("trap_cup"), 0);
  ASSERT_EQ(m()._trap_nodes.size(), size_t(1));
  (void)g;
  close();

  clock.t = eng::json_get_number(rec, "ready") - 61.0;  // the game was closed meanwhile
  GardenScene& h = open();
  ASSERT_EQ(m()._trap_nodes.size(), size_t(1));  // rebuilt from the record
  const int64_t id = eng::json_get_int(rec, "id");
  m()._collect(m()._trap_at(id));
  EXPECT_EQ(toast(), "wait 2");
  EXPECT_EQ(gs->traps().size(), size_t(1));

  clock.t += 61.0;
  const size_t kept = gs->data.bugs.size();
  h.walker.cam_pitch = -41.0f;
  m()._collect(m()._trap_at(id));
  EXPECT_TRUE(gs->traps().empty());
  EXPECT_TRUE(m()._trap_nodes.empty());
  ASSERT_EQ(gs->data.bugs.size(), kept + 1);
  EXPECT_EQ(gs->data.bugs.back().type, eng::json_get_string(rec, "type"));
  EXPECT_EQ(gs->data.bugs.back().stage, Stage::adult);
  EXPECT_EQ(usage.last("bug_caught")->value("how", ""), "trap");
  EXPECT_FLOAT_EQ(h._free_pitch, -41.0f);  // the view keeps today's pitch
}

TEST_F(MethodsTest, TrapsAreRefusedWithoutACupPastThreeAndWhileNoHomeHasRoom) {
  open();
  stand({0.0f, 2.0f}, {0.0f, 1.0f});
  m().place_trap();
  EXPECT_EQ(toast(), "lure_none");
  EXPECT_TRUE(gs->traps().empty());

  gs->data.items["trap_cup"] = 5;
  for (int i = 0; i < 3; ++i) m().place_trap();
  m().place_trap();
  EXPECT_EQ(toast(), "max 3");
  EXPECT_EQ(gs->traps().size(), size_t(3));
  EXPECT_EQ(gs->item_count("trap_cup"), 2);

  // Ready, but the insect homes are full: the trap keeps its catch.
  clock.t += 1800.0;
  Json rec = gs->traps()[0];
  rec["type"] = "ant";
  gs->traps()[0] = rec;
  while (gs->keep_problem("ant").empty()) add("ant", Stage::adult);
  m()._collect(rec);
  EXPECT_EQ(toast(), gs->keep_problem("ant") == "full" ? "jar_full" : "need ant kind_insect");
  EXPECT_EQ(gs->traps().size(), size_t(3));
}

TEST_F(MethodsTest, ATrapLaidFacingTheFenceStaysInsideTheYard) {
  gs->data.items["trap_cup"] = 1;
  open();
  stand({8.4f, 2.0f}, {1.0f, 0.0f});  // 0.6 m from the side fence at x = 9
  m().place_trap();
  ASSERT_EQ(gs->traps().size(), size_t(1));
  EXPECT_LT(eng::json_get_number(gs->traps()[0], "x"), 9.0 - 0.29);
}

// ==== the dip net's result ====

TEST_F(MethodsTest, TheDipNeedsANetAndKeepsADragonflyAsANymphOnlyWithAPaludarium) {
  GardenScene& g = open();
  m().open_dip();
  EXPECT_EQ(toast(), "dip_need");
  EXPECT_FALSE(m().busy());

  gs->data.items["dip_net"] = 1;
  draws.floats = {0.1};  // below 0.15: nothing lives there this time
  m().open_dip();
  ASSERT_TRUE(m().busy());
  EXPECT_EQ(m()._dip->target_type, "");
  m()._dip->finish(true);
  EXPECT_FALSE(m().busy());
  EXPECT_EQ(toast(), "dip_nothing");
  EXPECT_EQ(usage.last("dip")->value("found", "x"), "");
  EXPECT_EQ(gs->item_count("dip_net"), 1);  // the net is not used up

  m()._dip_result("diving_beetle", false);
  EXPECT_EQ(toast(), "dip_missed");

  const size_t kept = gs->data.bugs.size();
  ASSERT_EQ(gs->keep_problem("dragonfly"), "no_home");
  m()._dip_result("dragonfly", true);
  EXPECT_EQ(toast(), "released st_nymph needs kind_paludarium");
  EXPECT_EQ(gs->data.bugs.size(), kept);

  add_tank("paludarium");
  m()._dip_result("dragonfly", true);
  ASSERT_EQ(gs->data.bugs.size(), kept + 1);
  EXPECT_EQ(gs->data.bugs.back().stage, Stage::nymph);
  EXPECT_EQ(usage.last("bug_caught")->value("stage", ""), "nymph");
  (void)g;
}

TEST_F(MethodsTest, ThePondTableAndTheShadowSpeedComeFromWhatLivesThere) {
  gs->data.items["dip_net"] = 1;
  open();
  // After the empty roll: diving beetle 4 x 0.45, dragonfly 3 x 0.45, snail 3 (total 6.15).
  const std::tuple<double, const char*, float> cases[] = {
      {0.1, "diving_beetle", 1.35f}, {0.4, "dragonfly", 1.35f}, {0.9, "snail", 1.0f}};
  for (const auto& [fraction, type, fast] : cases) {
    draws.floats = {0.5, fraction};
    m().open_dip();
    ASSERT_TRUE(m().busy());
    EXPECT_EQ(m()._dip->target_type, type);
    EXPECT_FLOAT_EQ(m()._dip->fast, fast) << type;
    m().open_dip();  // a second press while open does nothing
    m()._dip->finish(false);
  }
}

TEST_F(MethodsTest, TheDipButtonShowsOnlyNearWater) {
  open(true);
  ASSERT_NE(m().dip_btn.get(), nullptr);
  const std::pair<glm::vec2, bool> spots[] = {
      {{3.6f, -0.4f + 2.6f}, true}, {{3.6f, -0.4f + 2.7f}, false}, {{-5.0f, 4.0f}, false}};
  for (const auto& [at, near] : spots) {
    stand(at, {0.0f, -1.0f});
    m().process(0.016);
    EXPECT_EQ(m().near_water(), near) << at.y;
    EXPECT_EQ(m().dip_btn->is_visible(), near) << at.y;
  }
  ASSERT_NE(m().overlay, nullptr);  // the one node photo mode hides
  // The UiRoot outlives the garden: what the garden put on it goes when the garden closes.
  gs->data.items["dip_net"] = 1;
  m().open_dip();
  close();
  // (The dialogs open in the interface's popup host, which goes with the garden's interface.)
  for (const char* name : {"GardenHints", "GardenMethods"}) {
    ASSERT_NE(root->layer(name), nullptr) << name;
    EXPECT_EQ(root->layer(name)->child_count(), size_t(0)) << name;
  }
  frames(2);  // and the frames after draw nothing of it
}

}  // namespace
}  // namespace glim::methods_test
