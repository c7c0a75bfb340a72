// The garden scene opened headless on a fixed noon clock: the seeded yard creatures, the grass
// tiles that follow the player, the grass masks, the daypart looks, the net bag, the menu
// backdrop's sway, zones with their discovery toast, and the exits' bookkeeping.
#include "garden/garden_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "garden/garden_open_fixture.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/life_fixture.h"

namespace glim {
namespace {

using GardenSceneTest = garden_test::GardenTree;

// Holds copies of type and position, so a snapshot stays usable after the garden it was taken from
// has been freed.
struct Spawned {
  std::string type;
  glm::vec3 at;
};

// Keeps the order of bugs(), so comparing two results index by index also checks the order in
// which the creatures were made.
std::vector<Spawned> spawned(const GardenScene& g) {
  std::vector<Spawned> out;
  for (Bug3D* b : g.bugs()) out.push_back({b->type, b->position()});
  return out;
}

TEST_F(GardenSceneTest, EveryOpeningStartsTheSameNineYardCreaturesInsideTheYard) {
  GardenScene& a = open();
  const std::vector<Spawned> first = spawned(a);
  ASSERT_EQ(first.size(), size_t(GardenScene::BUG_COUNT));
  for (const Spawned& s : first) {
    EXPECT_GE(s.at.x, -8.6f - 1e-4f) << s.type;
    EXPECT_LE(s.at.x, 8.6f + 1e-4f) << s.type;
    EXPECT_GE(s.at.z, -6.6f - 1e-4f) << s.type;
    EXPECT_LE(s.at.z, 8.6f + 1e-4f) << s.type;
    EXPECT_FLOAT_EQ(s.at.y, GardenScene::_ground_y(s.type)) << s.type;
    EXPECT_EQ(a.bugs().front()->obstacles, a.obstacles);  // the yard's very list
  }
  // queue_free() takes effect with the next step of the tree, so one frame runs before the second
  // garden opens. From here on a must not be used, only the copies in first.
  a.queue_free();
  frames(1);
  GardenScene& b = open();
  const std::vector<Spawned> second = spawned(b);
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i].type, first[i].type) << i;
    // Compared without a tolerance: the same seed has to give bit-identical positions, not merely
    // close ones.
    EXPECT_EQ(second[i].at, first[i].at) << i;
  }
}

TEST_F(GardenSceneTest, RestHeightsFollowHowTheSpeciesMoves) {
  const std::pair<const char*, float> cases[] = {{"butterfly", 0.0f}, {"bee", 0.0f},
                                                 {"lizard", 0.006f},  {"snake", 0.006f},
                                                 {"ant", 0.045f},     {"ladybug", 0.045f}};
  for (const auto& [type, y] : cases) EXPECT_FLOAT_EQ(GardenScene::_ground_y(type), y) << type;
}

// A tile is 2 units wide and its index is the floor of position / 2: x 0.5 gives 0 and z 3.1 gives
// 1. The y of walker.pos is the world's z.
TEST_F(GardenSceneTest, GrassTilesFollowThePlayerOnlyAcrossTileLines) {
  GardenScene& g = open();
  g.walker.pos = {0.5f, 3.1f};  // tile (0, 1)
  g._update_grass();
  EXPECT_EQ(g.grass_moves, 1);
  int dense = 0;
  for (size_t k = 0; k < g._tiles.size(); ++k) {
    // The tiles run row by row in a 7 by 7 block around the player's tile: k = 0 is offset (-3,
    // -3), k = 24 is (0, 0). The rows below add 1 because the player stands in tile z = 1.
    const int dx = int(k % 7) - 3, dz = int(k / 7) - 3;
    EXPECT_EQ(g._tiles[k]->position(), glm::vec3(2.0f * dx, 0.0f, 2.0f * (1 + dz))) << k;
    const bool inner = std::abs(dx) <= 1 && std::abs(dz) <= 1;
    EXPECT_EQ(g._tiles[k]->multimesh, inner ? g._dense : g._sparse) << k;
    dense += inner;
  }
  // The 3 by 3 block around the player uses the dense mesh. Counting it also proves those tiles
  // exist, as the loop alone would pass on an empty list.
  EXPECT_EQ(dense, 9);
  EXPECT_EQ(g._dense->instance_count(), 420);
  EXPECT_EQ(g._sparse->instance_count(), 110);

  // The numbers are running totals, so the order of the steps matters. A position exactly on a
  // line, such as x = 2.0, already belongs to the next tile.
  const std::pair<glm::vec2, int> walks[] = {
      {{0.5f, 3.1f}, 1},    // standing still
      {{1.99f, 2.0f}, 1},   // within the tile
      {{2.0f, 2.0f}, 2},    // across a line: tile (1, 1)
      {{-0.01f, 2.0f}, 3},  // back across x = 0: tile (-1, 1)
  };
  for (const auto& [p, moves] : walks) {
    g.walker.pos = p;
    g._update_grass();
    EXPECT_EQ(g.grass_moves, moves) << p.x << "," << p.y;
  }
  // x = -0.01 must floor to tile -1, which puts the middle tile at -2. Rounding toward zero would
  // have counted a move as well but left the tile at 0, so the count alone can't tell them apart.
  EXPECT_EQ(g._tiles[24]->position(), glm::vec3(-2.0f, 0.0f, 2.0f));  // the middle tile
}

TEST_F(GardenSceneTest, OnlyTheFirstSixteenMasksReachTheGrass) {
  GardenScene& g = open();
  // Covers no masks, a partly filled list, exactly the limit and four too many, where the last
  // four are dropped.
  for (size_t n : {size_t(0), size_t(3), size_t(16), size_t(20)}) {
    std::vector<GrassMask> rects;
    for (size_t i = 0; i < n; ++i) rects.push_back({float(i), -1.0f, 2.0f, 3.0f});
    g._set_grass_masks(rects);
    ASSERT_EQ(g._masks.size(), size_t(GardenScene::MASKS)) << n;
    for (size_t i = 0; i < g._masks.size(); ++i) {
      // A mask comes in as corner plus size and goes out as two corners: entry 3 is x 3, z -1, 2
      // wide and 3 deep, so it becomes (3, -1, 5, 2). Unused entries are rectangles of no size,
      // parked far outside the garden.
      const glm::vec4 want =
          i < n ? glm::vec4(float(i), -1.0f, float(i) + 2.0f, 2.0f) : glm::vec4(1000000.0f);
      EXPECT_EQ(g._masks[i], want) << n << " masks, entry " << i;
    }
    auto p = g._grass_mat->param("masks");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(std::get<std::vector<glm::vec4>>(*p), g._masks);
  }
}

TEST_F(GardenSceneTest, TheFirstFrameSendsTheYardMasksAndTheLoadedCellsAfterThem) {
  GardenScene& g = open();
  // Copied before the frame runs, so the comparison below is with the masks the yard had at
  // opening.
  const std::vector<GrassMask> yard = g.yard.grass_masks;
  frames(1);
  // Without a loaded cell the obstacle checks below would say nothing about merging.
  ASSERT_FALSE(g.world->loaded().empty());
  std::vector<GrassMask> want = yard;
  for (const GrassMask& m : g.world->masks()) want.push_back(m);
  for (size_t i = 0; i < yard.size() && i < 16; ++i)
    EXPECT_EQ(g._masks[i],
              glm::vec4(yard[i].x, yard[i].z, yard[i].x + yard[i].w, yard[i].z + yard[i].d));
  // The obstacles in force now hold the yard's and the cells' circles; the yard's own list
  // keeps only its own.
  EXPECT_EQ(g.obstacles->size(), g.yard.circles->size() + g.world->circles().size());
  // Both compare pointers, not contents: merging must build a separate list, and the walker has to
  // be handed that new list to collide with what the cells brought.
  EXPECT_NE(g.obstacles, g.yard.circles);
  EXPECT_EQ(g.walker.obstacles, g.obstacles);
}

TEST_F(GardenSceneTest, DaypartLooksSetSkySunAndFog) {
  GardenScene& g = open();
  EXPECT_EQ(g._daypart, "day");  // the fixture's clock stands at noon
  struct Case {
    const char* dp;
    float energy, ambient, exposure;
    glm::vec3 fog;
  };
  // The last name is unknown and must give the day's values. It comes right after night, so a call
  // that merely left the settings alone would fail.
  const Case cases[] = {{"day", 1.35f, 1.0f, 1.05f, {0.76f, 0.84f, 0.9f}},
                        {"dusk", 0.9f, 0.75f, 1.05f, {0.75f, 0.6f, 0.55f}},
                        {"night", 0.32f, 0.5f, 1.25f, {0.12f, 0.15f, 0.24f}},
                        {"noon?", 1.35f, 1.0f, 1.05f, {0.76f, 0.84f, 0.9f}}};
  for (const Case& c : cases) {
    g._apply_daypart(c.dp);
    EXPECT_FLOAT_EQ(g._sun->light.energy, c.energy) << c.dp;
    EXPECT_FLOAT_EQ(g._env->ambient_energy, c.ambient) << c.dp;
    EXPECT_FLOAT_EQ(g._env->exposure, c.exposure) << c.dp;
    EXPECT_EQ(g._env->fog_color, c.fog) << c.dp;
  }
  g._apply_daypart("dusk");  // dusk keeps the day's ground bottom
  EXPECT_EQ(g._env->sky.ground_bottom_color, glm::vec3(0.3f, 0.4f, 0.25f));
  EXPECT_TRUE(g._env->fog);
  EXPECT_FLOAT_EQ(g._env->fog_start, 25.0f);
  EXPECT_FLOAT_EQ(g._env->fog_end, 110.0f);
  EXPECT_FALSE(g._env->fog_sky);
  EXPECT_EQ(g._sun->light.shadow_cascades, 2);
  EXPECT_FLOAT_EQ(g._sun->light.shadow_distance, 10.0f);
}

TEST_F(GardenSceneTest, NetBagClosesInAPointWithNearlySquareCells) {
  const float r = 0.144f, depth = 0.3f;
  eng::SurfaceArrays a = GardenScene::_net_bag(r, depth);
  // Each start value lies on the wrong side of the expected result, so real vertices have to
  // replace it.
  float top = -1.0f, bottom = 1.0f, widest = 0.0f, v_max = 0.0f;
  for (size_t i = 0; i < a.positions.size(); ++i) {
    const glm::vec3 p = a.positions[i];
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
    widest = std::max(widest, std::hypot(p.x, p.z));
    // Vertices at full depth must sit on the axis, which is what closes the bag in a point.
    if (p.y < -depth + 1e-5f) EXPECT_NEAR(std::hypot(p.x, p.z), 0.0f, 1e-5f);
    v_max = std::max(v_max, a.uvs[i].y);
  }
  EXPECT_NEAR(top, 0.0f, 1e-6f);
  EXPECT_NEAR(bottom, -depth, 1e-6f);
  EXPECT_NEAR(widest, r, 1e-5f);
  // The profile is about 0.45 m long and a rim cell is 2π r / 30 wide: some 15 cells down.
  EXPECT_GT(v_max, 10.0f);
  // The limits allow for rounding to whole cells: over 0.45 m, 10 to 25 cells are 0.045 to 0.018 m
  // tall, against a width of 0.90 / 30 = 0.030 m at the rim.
  EXPECT_LT(v_max, 25.0f);
}

TEST_F(GardenSceneTest, MenuBackdropSwaysAtAFixedPitchWithoutTheNet) {
  GardenScene& g = open(true);
  EXPECT_FALSE(g._net_pivot->visible());
  EXPECT_EQ(g.walker.pos, glm::vec2(1.6f, 7.6f));
  const double t = 13.0;  // a quarter of the 52 s period: the widest swing
  // 130 frames of 0.1 s add up to t. There the sine's argument is 0.12 * 13 = 1.56, almost π / 2,
  // so the yaw is about 0.44 and a small timing offset hardly changes it.
  for (int i = 0; i < 130; ++i) frames(1, t / 130.0);
  EXPECT_NEAR(g.walker.yaw, 0.12f + 0.32f * std::sin(0.12f * float(t)), 1e-3f);
  EXPECT_NEAR(g.walker.cam_pitch, -8.0f, 1e-4f);
  EXPECT_EQ(g.walker.pos, glm::vec2(1.6f, 7.6f));
  EXPECT_FALSE(g.world->loaded().empty());  // the world still streams
}

TEST_F(GardenSceneTest, ANewZoneIsAnnouncedOncePerSave) {
  GardenScene& g = open();
  frames(1);
  EXPECT_EQ(g._zone, "yard");
  EXPECT_TRUE(g._toast_text.empty());
  const std::optional<CellId> meadow = g.world->find_cell("meadow");
  ASSERT_TRUE(meadow.has_value());
  const GroundRect r = World::cell_rect(*meadow);
  // The middle of the cell, well away from its borders with other zones.
  const glm::vec2 in{r.x + r.w / 2.0f, r.z + r.d / 2.0f};

  g.walker.pos = in;
  g._zone_check();
  EXPECT_EQ(g._zone, "meadow");
  EXPECT_EQ(g._toast_text, gs->text().t("new_zone") + ": " + gs->text().t("zone_meadow"));
  EXPECT_FLOAT_EQ(g._toast_hold, 1.2f);

  // Emptied by hand so that an announcement from any of the next three checks would show up in the
  // final expectation.
  g._toast_text.clear();
  g._zone_check();  // standing still
  g.walker.pos = {0.0f, 0.0f};
  g._zone_check();
  EXPECT_EQ(g._zone, "yard");
  g.walker.pos = in;
  g._zone_check();  // back again: only the zone changes
  EXPECT_EQ(g._zone, "meadow");
  EXPECT_TRUE(g._toast_text.empty()) << g._toast_text;
}

// A garden emptied of its roaming creatures, the player at the origin facing -z, and creatures
// put exactly where a test wants them (no frame runs, so nobody moves).
class GardenPickTest : public GardenSceneTest {
 protected:
  // The frame carries out the queued removals, and the pose is set after it so that the frame
  // can't move the player.
  GardenPickTest() {
    open();
    for (Bug3D* b : scene->bugs()) b->queue_free();
    frames(1);
    scene->walker.set_pose({0.0f, 0.0f}, 0.0f, -20.0f);
  }
  // _spawn_bug() picks a place of its own, which is then overwritten; the height still follows the
  // species.
  Bug3D* put(float x, float z, const std::string& type = "ladybug") {
    Bug3D* b = scene->_spawn_bug(type);
    b->set_position({x, GardenScene::_ground_y(type), z});
    return b;
  }
  glm::vec2 screen(Bug3D* b) const {
    return scene->cam()->unproject_position(GardenScene::_bug_point(*b));
  }
};

// The three that don't qualify are 0.5, 0.61 and 0.71 away, all nearer than front at 1.14, so each
// would win if its own exclusion failed. The last, at 1.3, checks the ordering.
TEST_F(GardenPickTest, TheNetButtonTakesTheNearestCatchableCreatureInView) {
  Bug3D* behind = put(0.0f, 0.5f);  // nearest of all, but behind the camera
  Bug3D* hidden = put(0.1f, -0.6f);
  hidden->set_meta("hidden", true);
  Bug3D* caught = put(-0.1f, -0.7f);
  caught->state = Bug3D::State::CAUGHT;
  Bug3D* front = put(0.3f, -1.1f);
  put(0.0f, -1.3f);  // farther
  EXPECT_EQ(scene->nearest_bug(), front);
  EXPECT_NE(scene->nearest_bug(), behind);

  // Out of reach, nothing qualifies.
  for (Bug3D* b : scene->bugs()) b->set_position(b->position() + glm::vec3(0.0f, 0.0f, -2.0f));
  // The creature from behind now stands ahead at z = -1.5 and is the nearest eligible one, so the
  // reach ends between 1.14 and 1.5.
  EXPECT_EQ(scene->nearest_bug(), nullptr);
  // Once the interface exists the marker follows the target and the button goes with it.
  scene->ui_ready = true;
  scene->_update_marker();
  EXPECT_FALSE(scene->marker_shown);
  EXPECT_FALSE(scene->net_enabled);
  front->set_position({0.3f, front->position().y, -1.1f});  // back within reach
  scene->_update_marker();
  EXPECT_TRUE(scene->marker_shown);
  EXPECT_TRUE(scene->net_enabled);
  EXPECT_LT(glm::length(scene->marker_at - screen(front)), 0.5f);
}

// far stands about 3.06 away, beyond reach, and near about 1.17, within it.
TEST_F(GardenPickTest, ATapCatchesWithinReachWalksUpBeyondItAndElseWalksToTheGround) {
  Bug3D* far = put(0.6f, -3.0f);
  Bug3D* near = put(-0.4f, -1.1f);
  // Within 110 px on screen the creature nearest to the finger is picked.
  EXPECT_EQ(scene->_pick_at(screen(far) + glm::vec2(60.0f, 0.0f)), far);
  EXPECT_EQ(scene->_pick_at(screen(far) + glm::vec2(0.0f, 130.0f)), nullptr);

  scene->_tap(screen(far));
  EXPECT_EQ(scene->walker._pending_bug.get(), far);
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);

  scene->_tap(screen(near));
  EXPECT_EQ(scene->_catch_bug.get(), near);
  EXPECT_EQ(scene->walker._pending_bug.get(), nullptr);  // the walk-up is dropped

  // The scene and its hooks are both told that no creature is being caught, so the next tap starts
  // without a catch under way.
  scene->_catch_bug = nullptr;
  scene->hooks->set_catch_bug(nullptr);
  scene->_tap({1200.0f, 650.0f});  // open lawn to the right
  EXPECT_TRUE(scene->walker._move_target.has_value());
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
}

TEST_F(GardenPickTest, CellCreaturesRoamTheirCellTaggedAndKeepOutOfItsCircles) {
  auto circles = std::make_shared<ObstacleCircles>();
  const GroundRect area{-10.0f, 9.0f, 20.0f, 20.0f};
  Bug3D* b = scene->spawn_creature("ant", {2.0f, 0.0f, 15.0f}, area, circles, CellId{0, 0});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->obstacles, circles);
  EXPECT_EQ(b->area_size, glm::vec2(20.0f, 20.0f));
  // The rectangle is given by corner and size: -10 + 20 / 2 = 0 and 9 + 20 / 2 = 19. The height is
  // the ant's resting height.
  EXPECT_EQ(b->area_center, glm::vec3(0.0f, 0.045f, 19.0f));
  // The creature is scattered by up to half a unit on each axis around the requested spot.
  EXPECT_LE(std::abs(b->position().x - 2.0f), 0.5f);
  EXPECT_LE(std::abs(b->position().z - 15.0f), 0.5f);
  const std::optional<CellId> cell = scene->hooks->cell_of(b);
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(*cell, (CellId{0, 0}));
  EXPECT_FALSE(scene->hooks->cell_of(put(0.0f, 0.0f)).has_value());  // yard creatures: none
  // A spot at the cell's edge is pulled inside.
  Bug3D* edge = scene->spawn_creature("ant", {-10.4f, 0.0f, 9.0f}, area, circles, CellId{0, 0});
  EXPECT_GE(edge->position().x, -10.0f - 1e-4f);
  EXPECT_GE(edge->position().z, 9.0f - 1e-4f);
}

TEST_F(GardenPickTest, ALegendaryCreatureAnnouncesItselfOnlyWhenTheInterfaceIsUp) {
  const GroundRect area{-10.0f, 9.0f, 20.0f, 20.0f};
  auto circles = std::make_shared<ObstacleCircles>();
  std::string legend;
  for (std::string_view t : BugDB::TYPES)
    if (BugDB::info(t).rarity == Rarity::legendary) legend = std::string(t);
  ASSERT_FALSE(legend.empty());
  scene->spawn_creature(legend, {0.0f, 0.0f, 15.0f}, area, circles, CellId{0, 0});
  frames(1);
  EXPECT_TRUE(scene->_toast_text.empty());

  scene->ui_ready = true;
  // Also shows that the earlier legendary creature, made before the interface was up, was not kept
  // back for a late announcement.
  scene->spawn_creature("ant", {0.0f, 0.0f, 15.0f}, area, circles, CellId{0, 0});
  frames(1);
  EXPECT_TRUE(scene->_toast_text.empty());
  scene->spawn_creature(legend, {0.0f, 0.0f, 15.0f}, area, circles, CellId{0, 0});
  EXPECT_TRUE(scene->_toast_text.empty());  // posted for the end of the frame
  frames(1);
  EXPECT_EQ(scene->_toast_text,
            Loc::format(gs->text().t("legendary_near"), {gs->text().t(legend)}));
  EXPECT_FLOAT_EQ(scene->_toast_hold, 2.4f);
}

TEST_F(GardenSceneTest, TheWindowDrawsTheGardensSkyWhileItIsOpen) {
  eng::WindowView& w = eng::window_view();
  const auto before = std::make_shared<eng::Environment>();
  w.environment = before;
  GardenScene& g = open();
  EXPECT_EQ(w.environment, g._env);
  g.queue_free();
  frames(1);
  EXPECT_EQ(w.environment, before);
  // The window view outlives this test, so the environment put there is taken out again for the
  // tests that follow.
  w.environment.reset();
}

TEST_F(GardenSceneTest, EventNewsShowsAsAToastWhileTheGardenIsOpen) {
  GardenScene& g = open();
  gs->event_news.emit("The hedgehog moved in.");
  // No frame runs in between: the signal reaches the garden within emit().
  EXPECT_EQ(g._toast_text, "The hedgehog moved in.");
  EXPECT_FLOAT_EQ(g._toast_hold, 2.4f);
  g.queue_free();
  frames(1);
  // gs outlives the garden, so a connection left behind would call into a freed scene. No
  // expectation is needed; getting through the call is the check.
  gs->event_news.emit("Nobody hears this.");  // the closed garden is no longer connected
}

TEST_F(GardenSceneTest, TheDeskButtonLeadsToTheRoomUntilTheSetUpIsBought) {
  struct Case {
    bool bought;
    std::string desk_from;
  };
  for (const Case& c : {Case{false, "room"}, Case{true, "garden"}}) {
    gs->data.setup.desk = c.bought;
    // Set again on each pass, because the pass with the desk bought changes it to "garden".
    gs->desk_from = "room";
    gs->arrive = "door";
    auto s = std::make_unique<GardenScene>(gs.get());
    GardenScene* g = s.get();
    tree.root()->add_child(std::move(s));
    g->_go_desk();
    EXPECT_TRUE(g->leaving) << c.bought;
    EXPECT_EQ(gs->desk_from, c.desk_from) << c.bought;
    if (!c.bought) EXPECT_EQ(gs->arrive, "") << c.bought;
    frames(1);  // a leaving garden does nothing more
    // Removed before the next pass, so that two gardens never share the tree and the game state.
    g->queue_free();
    frames(1);
  }
}

}  // namespace
}  // namespace glim
