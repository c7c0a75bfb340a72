// Climate settling, water, dirt and droppings, feeding and the care operations.

#include <cmath>

#include "life_fixture.h"

using namespace glim;

using life_test::LifeTest;

// Checks how a terrarium's air, water and floor change with time and how the care calls act on
// them. The climate tests write heat, humidity or water straight into a Terrarium, advance it with
// simulate in 60 s steps and compare the result with formulas worked out by hand. The care tests
// call GameState operations and look at the returned value, the changed record and the number of
// saves. gtest builds a new fixture for each test, so values shared between rounds of a loop must
// be reset inside it.
TEST_F(LifeTest, RoomTemperatureFollowsTheDaypart) {
  const double midnight = static_cast<double>(eng::unix_from_civil(2026, 6, 1));
  const std::pair<int, double> cases[] = {{12, 22.0}, {19, 21.0}, {5, 21.0}, {23, 19.0}, {3, 19.0}};
  for (auto [hour, temp] : cases) {
    clock.t = midnight + hour * 3600.0 + 60.0;
    EXPECT_EQ(gs->room_temp(), temp) << hour;
  }
}

TEST_F(LifeTest, OneClimateStepFollowsTheExactCurves) {
  Terrarium& t = tank();
  t.heat = 1;
  t.humid = 60;
  t.temp = 22;
  t.water = 100;
  gs->simulate(60.0);
  EXPECT_NEAR(t.temp, 26.0 - 4.0 * std::exp(-60.0 / 300.0), 1e-12);
  EXPECT_NEAR(t.water, 100.0 - 100.0 / 2400.0 * 60.0 * 1.35, 1e-12);
  EXPECT_NEAR(t.humid, 48.0 + 12.0 * std::exp(-60.0 * 1.3 / 900.0), 1e-12);
}

// In this table each heat level takes 4 points off the humidity: a wet insect tank goes from 52 to
// 44 at heat 2. A dry dish costs 17 more there, giving 35 and 27, while the paludarium without
// water still reaches 72 - 8 = 64.
TEST_F(LifeTest, TerrariumsSettleWhereTheirKindAndHeaterSay) {
  struct Case {
    const char* kind;
    int heat;
    bool water;
    double humid;
    double temp;
  };
  const Case cases[] = {
      {"insect", 0, true, 52, 22},     {"insect", 2, true, 44, 30},
      {"insect", 0, false, 35, 22},    {"insect", 2, false, 27, 30},
      {"paludarium", 0, true, 72, 22}, {"paludarium", 2, false, 64, 30},
      {"vivarium", 1, true, 48, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " heat " + std::to_string(c.heat));
    const int64_t tid = add_tank(c.kind);
    Terrarium& t = tank(tid);
    t.heat = c.heat;
    t.humid = 90;
    t.temp = 10;
    // Four hours are 16 humidity time constants of 900 s at heat 0, so what is left of the
    // starting gap is far below 0.01. The dish is reset before each step because simulate drains
    // it and the wet rows would run dry within 40 minutes.
    for (int minute = 0; minute < 4 * 60; ++minute) {
      t.water = c.water ? 100.0 : 0.0;
      gs->simulate(60.0);
    }
    EXPECT_NEAR(t.humid, c.humid, 0.01);
    EXPECT_NEAR(t.temp, c.temp, 0.01);
  }
}

TEST_F(LifeTest, TheDishEmptiesFasterWithHeat) {
  // A full dish lasts 40 minutes at heat 0; heat 2 drinks it 1.7 times as fast.
  for (int heat : {0, 2}) {
    const int64_t tid = add_tank("insect");
    tank(tid).heat = heat;
    gs->simulate(60.0);
    EXPECT_NEAR(100.0 - tank(tid).water, 2.5 * (1.0 + 0.35 * heat), 1e-9) << heat;
  }
  tank().water = 1.0;
  gs->simulate(60.0);
  EXPECT_EQ(tank().water, 0.0);
}

// A floor loses one point in 18 s, 3.33 in this minute; at humidity 100 the loss is 2.5 times
// that, 8.33.
TEST_F(LifeTest, DampAirRotsTheFloorFaster) {
  tank().humid = 100;
  tank(add_tank("insect")).humid = 60;
  gs->simulate(60.0);
  EXPECT_NEAR(tank(1).clean, 100.0 - 60.0 / 18.0 * 2.5, 1e-9);
  EXPECT_NEAR(tank(2).clean, 100.0 - 60.0 / 18.0, 1e-9);
}

TEST_F(LifeTest, ComfortDropsWithoutWaterAndInTheWrongHome) {
  const int64_t ladybug = add("ladybug", Stage::adult);  // 45-70 %, 18-26 C: tank 1 is ideal
  const int64_t egg = add("ladybug", Stage::egg);
  const int64_t lizard = add("lizard", Stage::adult);  // a vivarium creature in an insect tank
  EXPECT_EQ(gs->comfort(*bug(ladybug)), 1.0);
  EXPECT_TRUE(gs->right_home(*bug(ladybug)));
  EXPECT_FALSE(gs->right_home(*bug(lizard)));
  tank().water = 0;
  EXPECT_NEAR(gs->comfort(*bug(ladybug)), 0.6, 1e-12);
  EXPECT_EQ(gs->comfort(*bug(egg)), 1.0);  // eggs do not drink

  // These values lie inside both of the lizard's ranges and the dish is full, so the 0.5 comes
  // from the wrong kind of home alone.
  tank().water = 100;
  tank().humid = 40;
  tank().temp = 30;  // lizard: 30-50 %, 26-34 C
  EXPECT_NEAR(gs->comfort(*bug(lizard)), 0.5, 1e-12);

  Bug homeless;
  homeless.type = "ladybug";
  homeless.terrarium = 99;
  EXPECT_EQ(gs->comfort(homeless), 1.0);
}

TEST_F(LifeTest, SprayStaysWithinRange) {
  tank().humid = 98;
  EXPECT_TRUE(gs->spray(1));
  EXPECT_EQ(tank().humid, 100.0);
  EXPECT_TRUE(gs->spray(1, -150));
  EXPECT_EQ(tank().humid, 0.0);
  EXPECT_TRUE(gs->spray(1, 1.5));
  EXPECT_EQ(tank().humid, 1.5);
  // Only a full spray counts toward the misting goal.
  EXPECT_EQ(gs->data.stats.value("misted", 0), 1);
}

TEST_F(LifeTest, CareOperations) {
  const int64_t id = add("ladybug", Stage::adult, 1, 50, 50);
  tank().water = 20;
  EXPECT_TRUE(gs->drink(id));
  EXPECT_EQ(tank().water, 18.5);
  EXPECT_EQ(bug(id)->happy, 53.0);
  tank().water = 0;
  EXPECT_FALSE(gs->drink(id));
  EXPECT_EQ(bug(id)->happy, 53.0);

  const int before = saves.writes;
  EXPECT_TRUE(gs->refill_water(1));
  EXPECT_EQ(tank().water, 100.0);
  EXPECT_EQ(gs->data.stats.value("refills", 0), 1);
  for (auto [level, heat] : {std::pair<int64_t, int64_t>{2, 2}, {7, 2}, {-1, 0}, {1, 1}}) {
    EXPECT_TRUE(gs->set_heat(1, level));
    EXPECT_EQ(tank().heat, heat);
  }
  // One write for the refill and one for each of the four set_heat calls, including the 7, which
  // is held at 2 and leaves the heat as it was.
  EXPECT_EQ(saves.writes, before + 5);
}

TEST_F(LifeTest, CareOfAMissingTerrariumOrCreatureIsRefused) {
  const int64_t id = add("ladybug", Stage::adult);
  bug(id)->terrarium = 42;  // a creature whose terrarium is gone
  // The snapshot is taken after the creature is sent to terrarium 42, so the comparison below sees
  // only what the refused calls do.
  const Json before = to_json(gs->data);
  const int64_t version = gs->smudge_version;

  EXPECT_FALSE(gs->spray(42));
  EXPECT_FALSE(gs->refill_water(42));
  EXPECT_FALSE(gs->set_heat(42, 1));
  EXPECT_FALSE(gs->remove_dropping(42));
  EXPECT_FALSE(gs->set_glass(42, 10));
  EXPECT_EQ(gs->wipe_glass_at(42, 0.5, 0.5, 0.1), 0.0);
  EXPECT_FALSE(gs->drink(id));
  EXPECT_FALSE(gs->drink(999));
  EXPECT_EQ(gs->feed_bug(999, "leaf"), 0.0);
  EXPECT_EQ(gs->cleanliness(42), 100.0);
  EXPECT_EQ(gs->dropping_count(42), 0);
  EXPECT_EQ(gs->smudge(42).size(), 3072u);

  EXPECT_EQ(to_json(gs->data), before);
  EXPECT_EQ(gs->smudge_version, version);
  EXPECT_EQ(saves.writes, 0);
}

// The hunger field counts satiety, so a meal raises it. A refused food returns 0 and leaves the
// creature, the floor, the counters and the save count alone; a meal that is taken costs the floor
// 4 points.
TEST_F(LifeTest, FeedingByPreference) {
  struct Case {
    const char* type;
    Stage stage;
    const char* food;
    double pref;
    double satiety;  // from 50
    double happy;    // from 50
    double floor;    // from 100
  };
  const Case cases[] = {
      {"butterfly", Stage::larva, "nectar", 0.0, 50, 50, 100},  // caterpillars eat leaves only
      {"ladybug", Stage::pupa, "aphids", 0.0, 50, 50, 100},     // nor do pupae eat
      {"lizard", Stage::adult, "crickets", 1.0, 90, 70, 96},    // live favourite: +40, +12 +8
      {"ladybug", Stage::adult, "leaf", 0.5, 79, 54, 96},       // accepted: +29, +4
      {"snake", Stage::adult, "crickets", 0.5, 79, 62, 96},     // accepted live: +29, +4 +8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.food);
    tank().clean = 100;
    const int64_t id = add(c.type, c.stage, 1, 50, 50);
    EXPECT_EQ(gs->feed_bug(id, c.food), c.pref);
    EXPECT_EQ(bug(id)->hunger, c.satiety);
    EXPECT_EQ(bug(id)->happy, c.happy);
    EXPECT_EQ(tank().clean, c.floor);
  }
  EXPECT_EQ(gs->data.stats.value("fed", 0), 3);
  EXPECT_EQ(gs->data.stats.value("live_fed", 0), 2);
  EXPECT_EQ(saves.writes, 3);

  const int64_t full = add("snail", Stage::adult, 1, 95, 95);
  gs->feed_bug(full, "leaf");
  EXPECT_EQ(bug(full)->hunger, 100.0);
  EXPECT_EQ(bug(full)->happy, 100.0);
}

TEST_F(LifeTest, DroppingsShowTheDirtOfTheFloor) {
  const std::pair<double, int64_t> cases[] = {{100, 0},  {99.99, 0}, {99.98, 1}, {89, 1},
                                              {88.9, 2}, {50, 5},    {1, 9},     {0, 9}};
  // One dropping stands for 11 points of dirt, rounded up and capped at nine: 89 is 11 points down
  // and shows one, 88.9 shows two, and 0 would give ten without the cap. A loss of 0.01 does not
  // count yet.
  for (auto [clean, n] : cases) {
    tank().clean = clean;
    EXPECT_EQ(gs->dropping_count(1), n) << clean;
  }
}

TEST_F(LifeTest, RemovingDroppings) {
  const int64_t id = add("ladybug", Stage::adult, 1, 50, 50);
  tank().clean = 50;
  // At 50 five droppings show; taking one leaves four, so the floor goes to 100 - 4 x 11 = 56, not
  // up by a fixed amount.
  EXPECT_TRUE(gs->remove_dropping(1));
  EXPECT_EQ(tank().clean, 56.0);  // one dropping fewer
  EXPECT_EQ(bug(id)->happy, 50.0);

  // The last one brings the bonus; with clear glass the tank is spotless.
  tank().clean = 95;
  EXPECT_TRUE(gs->remove_dropping(1));
  EXPECT_EQ(tank().clean, 100.0);
  EXPECT_EQ(bug(id)->happy, 55.0);
  EXPECT_EQ(gs->data.stats.value("spotless", 0), 1);
  EXPECT_EQ(saves.writes, 1);

  EXPECT_FALSE(gs->remove_dropping(1));  // nothing left
  EXPECT_EQ(bug(id)->happy, 55.0);

  // Not spotless with smudged glass: the creatures still enjoy it.
  EXPECT_TRUE(gs->set_glass(1, 50));
  tank().clean = 95;
  EXPECT_TRUE(gs->remove_dropping(1));
  EXPECT_EQ(bug(id)->happy, 60.0);
  EXPECT_EQ(gs->data.stats.value("spotless", 0), 1);
}
