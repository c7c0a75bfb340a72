// The terrarium shown on the desk: decor spread on loading, obstacles, creatures placed clear
// of each other, switching terrariums.
#include <cmath>

#include "art/decor_nodes.h"
#include "desk/desk_fixture.h"
#include "state/decor_db.h"

using namespace desk_test;

// Loading has to part pieces saved at one point, keep each of them inside the floor, leave a piece
// that was already clear alone, and write the result back to the save.
TEST_F(DeskTest, DecorSavedOnOnePointIsSpreadApartInsideTheFloorAndSaved) {
  const int64_t a = decor("crystal", 0.2, 0.0);
  const int64_t b = decor("crystal", 0.2, 0.0);
  decor("pebble", -0.1, 0.03);
  open();
  const auto& d = tank().decor;
  const double r = DecorDB::radius("crystal");
  const double apart = std::hypot(d[0].x - d[1].x, d[0].z - d[1].z);
  // Two circles may overlap by the tolerance and still count as apart, so the lower bound is two
  // radii less OVERLAP_TOL. The 1e-6 only absorbs rounding.
  EXPECT_GE(apart, 2 * r - Footprint::OVERLAP_TOL - 1e-6);
  for (const DecorEntry& e : d) {
    const double er = DecorDB::radius(e.item);
    // Centre distance plus radius is tested, so the whole circle must fit within the half extents
    // 0.21 by 0.14, not just its middle.
    EXPECT_LE(std::abs(e.x) + er, 0.21 + 1e-6) << e.item;
    EXPECT_LE(std::abs(e.z) + er, 0.14 + 1e-6) << e.item;
  }
  // The pebble stood clear and stays where it was.
  EXPECT_NEAR(d[2].x, -0.1, 1e-6);
  EXPECT_NEAR(d[2].z, 0.03, 1e-6);
  EXPECT_TRUE(saved());
  // The nodes stand where the save now says.
  ASSERT_TRUE(scene->_decor_nodes.count(a) && scene->_decor_nodes.count(b));
  EXPECT_NEAR(scene->_decor_nodes[a]->position().x, float(d[0].x), 0.02f);
}

// The counterpart of the test above: with centres 0.24 apart nothing needs moving, so opening the
// desk must not write a save.
TEST_F(DeskTest, DecorThatStandsApartIsNotSaved) {
  decor("moss_rock", -0.12, 0.0);
  decor("moss_rock", 0.12, 0.0);
  open();
  EXPECT_FALSE(saved());
}

TEST_F(DeskTest, PlantsBlockOnlyTheirMiddleSolidDecorItsWholeFootprintAndThePoolTwoCircles) {
  const int64_t tid = gs->data.next_tid++;
  gs->data.terrariums.push_back(gs->new_terrarium(tid, "paludarium"));
  tank(tid).decor.clear();
  decor("fern", 0.1, 0.05, tid);
  decor("moss_rock", -0.05, -0.05, tid);
  gs->data.active = tid;
  open();
  const std::vector<ObstacleCircle> obs = scene->_bug_obstacles();
  // The decor was cleared first, so the list holds the two pieces in the order they were added, at
  // indices 0 and 1, followed by the circles of the terrarium kind.
  ASSERT_EQ(obs.size(), 2 + DecorNodes::kind_obstacles("paludarium").size());
  struct Case {
    size_t i;
    const char* item;
  } cases[] = {{0, "fern"}, {1, "moss_rock"}};
  for (const Case& c : cases) {
    const bool solid = DecorDB::item(c.item)->solid;
    EXPECT_EQ(obs[c.i].solid, solid) << c.item;
    // A solid piece blocks with its full radius, any other with 0.45 of it, which lets creatures
    // walk in under the leaves.
    EXPECT_FLOAT_EQ(obs[c.i].r, float(DecorDB::radius(c.item)) * (solid ? 1.0f : 0.45f)) << c.item;
  }
  EXPECT_FALSE(DecorDB::item("fern")->solid);
  // Every creature shares the circles and starts outside the pool.
  const int64_t id = add("ant", Stage::adult, tid);
  // The ant was added after the desk opened, so the terrarium is loaded again to give it a node.
  scene->_load_terrarium();
  Bug3D* b = scene->bug(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->obstacles->size(), obs.size());
  for (const ObstacleCircle& c : DecorNodes::kind_obstacles("paludarium"))
    EXPECT_GE(glm::length(glm::vec2(b->position().x, b->position().z) - c.c), c.r - 1e-3f);
}

TEST_F(DeskTest, AnEggLaidOnACreatureIsMovedJustClearOfIt) {
  const int64_t ant = add("ant", Stage::adult);
  open();
  place(ant, 0.0f, 0.0f);
  Bug egg;
  egg.id = 77;
  egg.type = "ladybug";
  egg.stage = Stage::egg;
  // The egg is asked for at the very point where the ant stands, the worst case of overlap.
  Bug3D* e = scene->_spawn_bug(egg, glm::vec3(0.0f, DeskScene::_soil_top(), 0.0f));
  ASSERT_TRUE(e->dormant());
  Bug3D* a = scene->bug(ant);
  const float d =
      glm::length(glm::vec2(e->position().x - a->position().x, e->position().z - a->position().z));
  // Equality, not a lower bound: the egg ends up touching the ant's circle, so it was pushed no
  // farther than needed.
  EXPECT_NEAR(d, e->radius() + a->radius(), 1e-3f);
  EXPECT_EQ(scene->_bug_order.back(), 77);
}

TEST_F(DeskTest, ShowingATerrariumSelectsItsFirstCreatureOrNone) {
  open();
  EXPECT_EQ(scene->_selected, -1);
  EXPECT_TRUE(scene->_bugs.empty());
  const int64_t first = add("ant", Stage::adult);
  add("ladybug", Stage::adult);
  scene->_load_terrarium();
  EXPECT_EQ(scene->_selected, first);
  EXPECT_EQ(scene->_bugs.size(), 2u);
}

TEST_F(DeskTest, SwitchingStepsRoundTheListAndMakesTheShownTerrariumActive) {
  for (int i = 0; i < 2; ++i) {
    const int64_t tid = gs->data.next_tid++;
    gs->data.terrariums.push_back(gs->new_terrarium(tid, "insect"));
  }
  // Index 2 relies on the save starting with one terrarium before the two added here.
  const int64_t third = gs->data.terrariums[2].id;
  const int64_t there = add("snail", Stage::adult, third);
  open();
  const glm::vec3 root = scene->terr_root->position();
  // Stepping back from index 0 wraps to the last entry, index 2; the later step forward from there
  // wraps to index 0.
  scene->_switch(-1);
  EXPECT_EQ(scene->_tid, third);
  EXPECT_EQ(gs->data.active, third);
  frames(1);
  EXPECT_NE(scene->bug(there), nullptr);
  EXPECT_EQ(scene->terr_root->position(), root);
  scene->_switch(+1);
  EXPECT_EQ(scene->_tid, gs->data.terrariums[0].id);
  frames(1);
  EXPECT_EQ(scene->bug(there), nullptr);
}

TEST_F(DeskTest, ReloadingKeepsFollowingACreatureThatIsStillThere) {
  const int64_t id = add("ant", Stage::adult);
  open();
  scene->set_focus(id);
  scene->_load_terrarium();
  // Frames run after the reload, so a focus that is dropped only during a step would show too.
  frames(2);
  EXPECT_EQ(scene->_focus, id);
}
