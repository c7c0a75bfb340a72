// Food cultures: growth, die-off, buying, feeding and portions.

#include "life_fixture.h"

using namespace glim;

using life_test::LifeTest;

// Checks the live food cultures as stocks that grow while they have feed and shrink without it.
// Tests set pop and fed directly and then step _simulate_cultures or simulate, or they call the
// buying, feeding and portion functions. Growth is rate x pop x (1 - pop / cap) per second,
// applied once over the whole step, so a 60 s step is one jump and not a curve.
TEST_F(LifeTest, ANewGameOwnsTheStarterCultures) {
  EXPECT_EQ(gs->data.cultures.size(), 2u);
  EXPECT_EQ(gs->culture("aphids").pop, 40.0);
  EXPECT_EQ(gs->culture("crickets").pop, 15.0);
  EXPECT_EQ(gs->culture("crickets").fed, 100.0);
  EXPECT_TRUE(gs->owns_culture("aphids"));
  EXPECT_FALSE(gs->owns_culture("mealworms"));
  EXPECT_EQ(gs->culture("mealworms").pop, 0.0);
}

TEST_F(LifeTest, CulturesGrowLogisticallyWhileFed) {
  struct Case {
    const char* id;
    double pop;
    double after_one_second;
  };
  const Case cases[] = {
      {"aphids", 60, 60.12},  // 0.004 x 60 x (1 - 60/120)
      {"aphids", 120, 120},   // at its cap
      {"aphids", 0, 0.008},   // regrows as if it held 2
      {"crickets", 40, 40},   // cap 40
      {"mealworms", 30, 30 + 0.001 * 30 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.pop));
    gs->data.cultures[c.id] = Culture{c.pop, 100.0, Json()};
    gs->_simulate_cultures(1.0);
    EXPECT_NEAR(gs->culture(c.id).pop, c.after_one_second, 1e-12);
  }
}

TEST_F(LifeTest, UnfedCulturesDieOffSlowly) {
  gs->data.cultures["crickets"] = Culture{40.0, 0.0, Json()};
  gs->_simulate_cultures(1.0);
  EXPECT_NEAR(gs->culture("crickets").pop, 40.0 - 0.0016, 1e-12);
  for (int i = 0; i < 60; ++i) gs->_simulate_cultures(60.0);
  EXPECT_NEAR(40.0 - gs->culture("crickets").pop, 5.37, 0.01);  // about 13.4 % an hour

  // Regrowth from nothing needs feed: with fed at 0 an empty culture stays empty, unlike the fed
  // one above that grows as if it held 2.
  gs->data.cultures["aphids"] = Culture{0.0, 0.0, Json()};
  gs->_simulate_cultures(60.0);
  EXPECT_EQ(gs->culture("aphids").pop, 0.0);
}

TEST_F(LifeTest, FoodLastsTwoHoursAndTheCrossingStepStillGrows) {
  gs->data.cultures["aphids"] = Culture{60.0, 100.0, Json()};
  for (int i = 0; i < 119; ++i) gs->_simulate_cultures(60.0);
  EXPECT_NEAR(gs->culture("aphids").fed, 100.0 / 120.0, 1e-9);
  // The population is put back to 60 so that the last step has a known gain, 0.12 x 60 = 7.2.
  // Whether a culture grows is settled by the feed at the start of the step; the new zero counts
  // from the next one.
  gs->data.cultures["aphids"].pop = 60.0;
  gs->_simulate_cultures(60.0);  // fed crosses to 0 in this step
  EXPECT_EQ(gs->culture("aphids").fed, 0.0);
  EXPECT_NEAR(gs->culture("aphids").pop, 60.0 + 0.12 * 60, 1e-9);
  const double fed_out = gs->culture("aphids").pop;
  gs->_simulate_cultures(60.0);
  EXPECT_LT(gs->culture("aphids").pop, fed_out);
}

TEST_F(LifeTest, CulturesGrowBeforeTheSetUpAndInEveryCatchUp) {
  gs->data.setup = ::Setup{false, false, Json()};
  gs->data.cultures["aphids"].pop = 60;
  gs->simulate(60.0);
  EXPECT_NEAR(gs->culture("aphids").pop, 60 + 0.12 * 60, 1e-9);
}

TEST_F(LifeTest, Portions) {
  // A cricket portion is 3, so 5.9 holds one whole portion and leaves 2.9, which is too little for
  // another and stays untouched by the refused call. Aphids go by 10: 120 gives 12.
  gs->data.cultures["crickets"].pop = 5.9;
  EXPECT_EQ(gs->portions("crickets"), 1);
  EXPECT_TRUE(gs->take_portion("crickets"));
  EXPECT_NEAR(gs->culture("crickets").pop, 2.9, 1e-12);
  EXPECT_EQ(gs->portions("crickets"), 0);
  EXPECT_FALSE(gs->take_portion("crickets"));
  EXPECT_NEAR(gs->culture("crickets").pop, 2.9, 1e-12);

  gs->data.cultures["aphids"].pop = 120;
  EXPECT_EQ(gs->portions("aphids"), 12);
  EXPECT_EQ(gs->portions("mealworms"), 0);  // not owned
  EXPECT_FALSE(gs->take_portion("mealworms"));
  EXPECT_EQ(gs->portions("leaf"), 0);
  EXPECT_EQ(saves.writes, 0);
}

TEST_F(LifeTest, BuyingAndFeedingCultures) {
  gs->data.coins = 120;
  EXPECT_FALSE(gs->buy_culture("aphids"));  // already owned
  EXPECT_FALSE(gs->buy_culture("nectar"));  // not live food
  EXPECT_FALSE(gs->buy_culture("beetles"));
  EXPECT_EQ(gs->data.coins, 120);
  EXPECT_TRUE(gs->buy_culture("mealworms"));
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_EQ(gs->culture("mealworms").pop, 16.0);
  EXPECT_EQ(gs->culture("mealworms").fed, 100.0);
  EXPECT_FALSE(gs->buy_culture("fruit_flies"));  // 80 coins short
  EXPECT_FALSE(gs->owns_culture("fruit_flies"));
  // Refused purchases write nothing: the count matches the one culture bought.
  EXPECT_EQ(saves.writes, 1);

  gs->data.cultures["aphids"].fed = 12;
  EXPECT_FALSE(gs->feed_culture("aphids"));  // 5 coins short
  EXPECT_EQ(gs->culture("aphids").fed, 12.0);
  gs->data.coins = 5;
  // Feeding costs 5 coins and sets fed to 100, here from 12.
  EXPECT_TRUE(gs->feed_culture("aphids"));
  EXPECT_EQ(gs->culture("aphids").fed, 100.0);
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_FALSE(gs->feed_culture("springtails"));  // not owned
  EXPECT_EQ(saves.writes, 2);
}
