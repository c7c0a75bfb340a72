// Life in the tank: the dish and drinking, food handed to the best creature, meals and hearts,
// the tank's looks and the live food.
#include <cmath>

#include "art/decor_nodes.h"
#include "desk/desk_fixture.h"
#include "state/bug_db.h"
#include "state/decor_db.h"

using namespace desk_test;

namespace {

// Height is dropped, and both positions are local, so the two nodes need the same parent for the
// distance to mean anything.
float ground_dist(const eng::Node3D* a, const eng::Node3D* b) {
  const glm::vec3 d = a->position() - b->position();
  return std::hypot(d.x, d.z);
}

}  // namespace

class DeskLife : public DeskTest {
 protected:
  // A food piece lying on the soil at (x, z), as a drop leaves it.
  eng::Node3D* piece(const std::string& kind, float x, float z) {
    // The contents node owns the piece and the caller gets a plain pointer, so a test that
    // outlives the piece holds it in an eng::Weak.
    auto p = scene->_food_model(kind);
    p->set_position({x, DeskScene::_soil_top(), z});
    return scene->contents->add_child(std::move(p));
  }
};

TEST_F(DeskLife, TheFirstViewFrameSendsAWalkerToTheDishButNeverAFlyerOrAnEgg) {
  decor("water_dish", 0.15, 0.08);
  const int64_t walker = add("ant", Stage::adult);
  const int64_t flyer = add("bee", Stage::adult);
  const int64_t egg = add("ladybug", Stage::egg);
  open();
  ASSERT_NE(scene->_dish.get(), nullptr);
  frames(1);
  EXPECT_EQ(scene->bug(walker)->food.get(), scene->_dish.get());
  EXPECT_FALSE(scene->bug(flyer)->food);
  EXPECT_FALSE(scene->bug(egg)->food);
  // The timer is drawn anew in the frame that sends the walker, so at most that frame's 1/60 s can
  // be missing from THIRST_MIN.
  EXPECT_GE(scene->_thirst_t, DeskScene::THIRST_MIN - 1.0f / 60.0f);
  EXPECT_LE(scene->_thirst_t, DeskScene::THIRST_MAX);
}

TEST_F(DeskLife, NobodyIsSentWithAnEmptyDishOrWhileEditing) {
  decor("water_dish", 0.15, 0.08);
  const int64_t walker = add("ant", Stage::adult);
  struct Case {
    const char* what;
    double water;
    const char* mode;
  } cases[] = {{"empty dish", 0.0, "view"}, {"edit mode", 80.0, "edit"}};
  for (const Case& c : cases) {
    tank().water = c.water;
    // The scene opens in the first round only; later rounds reuse it, so mode, timer and target
    // are set again by hand.
    if (!scene) open();
    scene->_mode = c.mode;
    // A timer at zero makes the call to drink due at once, leaving the dish or the mode as the
    // only thing that holds the ant back.
    scene->_thirst_t = 0.0f;
    scene->bug(walker)->food = nullptr;
    frames(2);
    EXPECT_FALSE(scene->bug(walker)->food) << c.what;
  }
  // The timer ran on while editing: the first view frame sends the walker.
  scene->_mode = "view";
  // The tank still holds the 80 of the last case, so water is no obstacle here.
  frames(1);
  EXPECT_EQ(scene->bug(walker)->food.get(), scene->_dish.get());
}

TEST_F(DeskLife, ACreatureAtTheDishDrinksAndShowsAHeart) {
  decor("water_dish", 0.15, 0.08);
  const int64_t id = add("ant", Stage::adult, 1, 70, 50);
  tank().water = 60;
  open();
  scene->_thirst_t = 100.0f;  // nobody else is sent meanwhile
  Bug3D* b = scene->bug(id);
  b->food = scene->_dish.get();
  const glm::vec3 d = scene->_dish->position();
  // Five centimetres beside the dish already counts as having arrived.
  b->set_position({d.x + 0.05f, b->position().y, d.z});
  scene->_hearts.clear();
  // A step of zero seconds handles the arrival without time passing, so the water lost is the one
  // drink: 60 - 1.5 = 58.5.
  scene->_life_step(0.0f);
  EXPECT_FALSE(b->food);
  EXPECT_NEAR(tank().water, 58.5, 1e-9);
  EXPECT_GT(gs->get_bug(id).happy, 50.0);
  ASSERT_FALSE(scene->_hearts.empty());
  // Hearts are placed in global coordinates, unlike the creature and the dish above, which are
  // compared by local position.
  EXPECT_NEAR(scene->_hearts.back().pos.y, scene->_dish->global_position().y + 0.03f, 1e-5f);
}

TEST_F(DeskLife, FoodGoesToTheCreatureWithTheBestScore) {
  struct Case {
    const char* what;
    // Hunger counts how full a creature is: 0 is starving and a meal raises it. In the second case
    // the one at 0 wins from 17 cm against a full one at 15 cm.
    double hunger_a, hunger_b;
    float xa, xb;  // the piece lies at x = 0
    int64_t want;  // 0: none, 1: a, 2: b
    int winner;    // 1: a, 2: b
  } cases[] = {
      {"equal scores: the first listed", 70, 70, -0.1f, 0.1f, 0, 1},
      {"a starving one twice as far", 100, 0, 0.15f, -0.17f, 0, 2},
      {"the nearer of two alike", 70, 70, 0.17f, -0.05f, 0, 2},
      {"the wanted one beats distance and hunger", 0, 100, 0.02f, -0.17f, 2, 2},
  };
  for (const Case& c : cases) {
    gs->data.bugs.clear();
    const int64_t a = add("snail", Stage::adult, 1, c.hunger_a);
    const int64_t b = add("snail", Stage::adult, 1, c.hunger_b);
    if (!scene) open();
    // From the second round on the open scene still shows the last pair; reloading builds nodes
    // for the new ids, which place() and bug() need.
    scene->_load_terrarium();
    frames(1);
    place(a, c.xa, 0.0f);
    place(b, c.xb, 0.0f);
    eng::Node3D* p = piece("leaf", 0.0f, 0.0f);
    // Ids are known only after add(), so the table names the creature by number and -1 is passed
    // when nobody is asked for.
    const int64_t want = c.want == 1 ? a : c.want == 2 ? b : -1;
    scene->_assign_food(p, want);
    const int64_t win = c.winner == 1 ? a : b;
    EXPECT_EQ(scene->bug(win)->food.get(), p) << c.what;
    EXPECT_FALSE(scene->bug(win == a ? b : a)->food) << c.what;
    // Handing out food also selects the eater.
    EXPECT_EQ(scene->_selected, win) << c.what;
  }
}

TEST_F(DeskLife, FoodNobodyEatsIsRefusedAndFadesAway) {
  add("snail", Stage::adult);
  const int64_t busy = add("ant", Stage::adult);
  open();
  // Any node serves as a target here; a creature whose food is set is passed over when food is
  // handed out.
  scene->bug(busy)->food = scene->contents;  // already walking somewhere
  // The weak pointer turns null once the node is freed, which is how the end of the fade is seen.
  eng::Weak<eng::Node3D> p = piece("mealworms", 0.0f, 0.0f);
  scene->_assign_food(p.get());
  EXPECT_NE(scene->_toast_text.find("nobody_likes"), std::string::npos);
  frames(int(3.5 * 60));
  EXPECT_FALSE(p);
}

TEST_F(DeskLife, AMealShowsHeartsAndATextByHowMuchTheCreatureLikesIt) {
  struct Case {
    const char* food;
    size_t hearts;
    const char* text;
  } cases[] = {{"aphids", 4, "yum"}, {"leaf", 2, "ok_food"}};
  // A start of 30 leaves room for two meals in a row, as each has to raise hunger.
  const int64_t id = add("ladybug", Stage::adult, 1, 30, 50);
  open();
  for (const Case& c : cases) {
    eng::Weak<eng::Node3D> p = piece(c.food, 0.05f, 0.0f);
    scene->_assign_food(p.get());
    ASSERT_EQ(scene->bug(id)->food.get(), p.get()) << c.food;
    place(id, 0.05f, 0.01f);
    scene->_hearts.clear();
    const double hunger = gs->get_bug(id).hunger;
    // The creature stands a centimetre from the food, so one step of zero seconds completes the
    // meal.
    scene->_life_step(0.0f);
    EXPECT_FALSE(scene->bug(id)->food) << c.food;
    EXPECT_GT(gs->get_bug(id).hunger, hunger) << c.food;
    EXPECT_EQ(scene->_hearts.size(), c.hearts) << c.food;
    // Each heart starts 0.15 s further back than the one before: the four for aphids begin at 0,
    // -0.15, -0.3 and -0.45, so they follow one another.
    for (size_t i = 0; i < scene->_hearts.size(); ++i)
      EXPECT_FLOAT_EQ(scene->_hearts[i].t, -0.15f * float(i));
    EXPECT_EQ(scene->_toast_text, c.text) << c.food;
    // The eaten piece may linger for a moment, but must be freed within a second.
    frames(60);
    EXPECT_FALSE(p) << c.food;
  }
}

TEST_F(DeskLife, AFlyerLandsForItsFoodAndFliesInItsBandAfterEating) {
  const int64_t id = add("bee", Stage::adult);
  open();
  eng::Node3D* p = piece("nectar", 0.0f, 0.0f);
  scene->_assign_food(p);
  Bug3D* b = scene->bug(id);
  ASSERT_EQ(b->food.get(), p);
  // Taking on food lowers the flight ceiling to 1 cm, which brings the bee down to a piece on the
  // soil.
  EXPECT_FLOAT_EQ(b->fly_max, 0.01f);
  place(id, 0.0f, 0.0f);
  scene->_life_step(0.0f);
  // Eating must put the band back to 5 to 16 cm, or the bee would stay near the ground.
  EXPECT_FLOAT_EQ(b->fly_min, 0.05f);
  EXPECT_FLOAT_EQ(b->fly_max, 0.16f);
}

TEST_F(DeskLife, TheFirstMealOfTheFeedLessonDirtiesTheTank) {
  gs->data.tutorial_done = false;
  gs->set_tutorial_step("feed");
  // Starting at 95 means that a value of 70 or less can only come from the meal.
  tank().clean = 95;
  const int64_t id = add("ladybug", Stage::adult);
  open();
  eng::Node3D* p = piece("aphids", 0.0f, 0.0f);
  scene->_assign_food(p);
  place(id, 0.0f, 0.0f);
  scene->_life_step(0.0f);
  EXPECT_LE(tank().clean, 70.0);
  EXPECT_LE(tank().glass, 55.0 + 1e-9);
  EXPECT_EQ(gs->tutorial_step(), "clean");
}

TEST_F(DeskLife, FoodDroppedIntoARockOrOnAnEggIsPushedWhereTheEaterCanReachIt) {
  decor("moss_rock", 0.0, 0.0);
  const int64_t eater = add("snail", Stage::adult);
  const int64_t egg = add("ladybug", Stage::egg);
  open();
  Bug3D* b = scene->bug(eater);
  // The eater's centre can get no closer to the rock's than the sum of both radii, and it eats
  // from EAT_REACH away. Food nearer to the rock's middle than this could never be eaten.
  const float reach_rock = float(DecorDB::radius("moss_rock")) + b->radius() - DeskScene::EAT_REACH;
  eng::Node3D* p = piece("leaf", 0.01f, 0.0f);
  scene->_assign_food(p);
  ASSERT_EQ(b->food.get(), p);
  EXPECT_GE(std::hypot(p->position().x, p->position().z), reach_rock - 1e-4f);

  Bug3D* e = scene->bug(egg);
  e->set_position({-0.12f, e->position().y, 0.05f});
  // The snail still has the first leaf as its target and would be passed over for the second, so
  // it is released by hand.
  b->food = nullptr;
  eng::Node3D* q = piece("leaf", -0.12f, 0.05f);
  scene->_assign_food(q);
  ASSERT_EQ(b->food.get(), q);
  EXPECT_GE(ground_dist(q, e), e->radius() + b->radius() - DeskScene::EAT_REACH - 1e-4f);
  // Inside the floor either way.
  for (const eng::Node3D* n : {p, q}) {
    // The floor for food ends 4.5 cm inside the glass on each side: 0.46 / 2 - 0.045 = 0.185
    // across and 0.32 / 2 - 0.045 = 0.115 in depth.
    EXPECT_LE(std::abs(n->position().x), 0.185f + 1e-5f);
    EXPECT_LE(std::abs(n->position().z), 0.115f + 1e-5f);
  }
}

TEST_F(DeskLife, AFoodPieceFreedDuringItsFallEndsQuietly) {
  add("snail", Stage::adult);
  open();
  scene->drop_food("leaf", {0.0f, 0.0f, 0.0f});
  // Ten frames are a sixth of a second, so the leaf is still in the air when the reload frees it.
  frames(10);
  scene->_load_terrarium();  // the view is rebuilt mid-fall
  // A second is longer than the fall, so whatever was due at the landing comes up here, with its
  // piece gone.
  frames(60);
  for (auto& [id, w] : scene->_bugs) EXPECT_FALSE(w->food);
}

TEST_F(DeskLife, ADroppedPieceFallsOntoTheSoilAndIsHandedOut) {
  const int64_t id = add("snail", Stage::adult);
  open();
  // The snail starts 20 cm away, so it is still walking when the leaf lands and its target can be
  // read.
  place(id, -0.1f, 0.0f);
  scene->drop_food("leaf", {0.1f, 0.0f, 0.05f});
  frames(int(0.5 * 60));
  eng::Node3D* p = scene->bug(id)->food.get();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->position().y, DeskScene::_soil_top());
}

TEST_F(DeskLife, LiveFoodScurriesAtItsSpeedInsideTheFloorAndAphidsStay) {
  open();
  eng::Node3D* crickets = piece("crickets", 0.0f, 0.0f);
  eng::Node3D* aphids = piece("aphids", 0.05f, 0.05f);
  const glm::vec3 a0 = aphids->position();
  glm::vec3 last = crickets->position();
  float most = 0.0f;
  for (int i = 0; i < 60 * 30; ++i) {
    // Only the live food is stepped, for 1800 steps or 30 s, which gives the crickets time to meet
    // the edges.
    scene->_move_live(1.0f / 60.0f);
    const glm::vec3 c = crickets->position();
    most = std::max(most, glm::length(c - last));
    last = c;
    ASSERT_LE(std::abs(c.x), 0.185f + 1e-5f);
    ASSERT_LE(std::abs(c.z), 0.115f + 1e-5f);
  }
  // The longest step gives the speed, since one cut short at an edge would pull an average down:
  // 0.03 m/s over 1/60 s is 0.0005 m.
  EXPECT_NEAR(most, 0.03f / 60.0f, 1e-5f);
  EXPECT_EQ(aphids->position(), a0);
}

TEST_F(DeskLife, CondensationGrowsWithHumidityFromSeventyTwoPercent) {
  open();
  struct Case {
    double humid;
    float fog;
  } cases[] = {{60, 0.0f}, {72, 0.0f}, {83, 0.5f}, {94, 1.0f}, {99, 1.0f}};
  // Fog rises in a straight line over 22 points and is held to 0..1: at 83 it is (83 - 72) / 22 =
  // 0.5, and 99 gives no more than 94.
  for (const Case& c : cases) {
    tank().humid = c.humid;
    scene->_update_climate(0.0f);
    EXPECT_NEAR(std::get<float>(*scene->_smudge_mat->param("fog")), c.fog, 1e-5f) << c.humid;
  }
}

TEST_F(DeskLife, ThePaneShowsTheGlassMapAndTheDroppingsTheirCount) {
  open();
  std::vector<uint8_t> map(GameState::SMUDGE_SIZE, 0);
  map[0] = 200;
  map[GameState::SMUDGE_W * 3 + 5] = 90;
  gs->_smudge_maps[1].bytes = map;
  // Writing the bytes directly raises no version, so it is raised by hand to mark the map as
  // changed.
  ++gs->smudge_version;
  tank().clean = 40;
  scene->_update_dirt();
  EXPECT_EQ(scene->_smudge_img.row(0)[0], 200);
  // The map has one byte per cell and the image four per pixel, so column 5 of row 3 begins at
  // byte 20.
  EXPECT_EQ(scene->_smudge_img.row(3)[5 * 4], 90);
  EXPECT_EQ(scene->_droppings->multimesh->visible_instance_count(), int(gs->dropping_count(1)));
}

TEST_F(DeskLife, CreaturesOnOnePointArePushedApartInTheTank) {
  const int64_t a = add("snail", Stage::adult);
  const int64_t b = add("snail", Stage::adult);
  open();
  place(a, 0.0f, 0.0f);
  place(b, 0.0f, 0.0f);
  // Two creatures on the same point have no direction between them to be pushed along, and must
  // part all the same.
  scene->_life_step(0.0f);
  Bug3D* na = scene->bug(a);
  Bug3D* nb = scene->bug(b);
  // Half the summed radii is enough after one step; the push need not separate them fully at once.
  EXPECT_GT(ground_dist(na, nb), 0.5f * (na->radius() + nb->radius()));
}

TEST_F(DeskLife, YoungCreaturesGrowVisiblyWithTheirRecord) {
  const int64_t id = add("butterfly", Stage::larva);
  open();
  Bug3D* b = scene->bug(id);
  const float small = b->scale().x;
  // Growth is written straight into the record, so the new size must come from the life step
  // reading it.
  gs->_find_bug(id)->growth = 90;
  scene->_life_step(0.0f);
  EXPECT_GT(b->scale().x, small);
  EXPECT_FLOAT_EQ(b->scale().x, float(BugDB::desk_scale("butterfly", Stage::larva, 90)));
}

TEST_F(DeskLife, HappyAwakeCreaturesShowHeartsNowAndThenInViewOnly) {
  struct Case {
    const char* what;
    Stage stage;
    double happy;
    const char* mode;
    bool hearts;
  } cases[] = {
      {"happy walker", Stage::adult, 90, "view", true},
      {"content walker", Stage::adult, 70, "view", false},
      {"happy egg", Stage::egg, 90, "view", false},
      {"happy walker while editing", Stage::adult, 90, "edit", false},
  };
  for (const Case& c : cases) {
    gs->data.bugs.clear();
    add("ladybug", c.stage, 1, 100, c.happy);
    if (!scene) open();
    scene->_load_terrarium();
    scene->_mode = c.mode;
    size_t seen = 0;
    for (int i = 0; i < 60 * 30; ++i) {
      // Clearing before each step makes the sum count new hearts only, not old ones still on show.
      scene->_hearts.clear();
      scene->_life_step(1.0f / 60.0f);
      seen += scene->_hearts.size();
    }
    // Only whether hearts came within the 30 s is compared, as their number is not fixed by the
    // test.
    EXPECT_EQ(seen > 0, c.hearts) << c.what;
  }
}
