// The species catalogue: fallbacks, dayparts, foods, draws, stages, sizes and climate.

#include "state/bug_db.h"

#include <gtest/gtest.h>

#include "state_fixture.h"

using namespace glim;

namespace {

// 2027-01-15 is a Friday; these are UTC seconds of that day.
constexpr double DAY0 = 1'800'000'000.0 - 8 * 3600.0;

// Overrides the daypart for the length of one scope. BugDB::forced_daypart is static, so the
// destructor has to clear it, or the forced value would leak into whichever test runs next. It
// resets to empty and not to an earlier value, so with two nested guards nothing is forced any
// more once the inner one ends.
struct ForcedDaypart {
  explicit ForcedDaypart(Daypart part) { BugDB::forced_daypart = part; }
  ~ForcedDaypart() { BugDB::forced_daypart.reset(); }
};

// An id without a row still gets a usable answer from the lookups below; known() is the call that
// tells a real species from a fallback.
TEST(BugDB, UnknownIdsFallBack) {
  EXPECT_EQ(BugDB::info("beetle").type, "ladybug");
  EXPECT_EQ(BugDB::info("").reward, 15);
  EXPECT_FALSE(BugDB::known("beetle"));
  EXPECT_EQ(BugDB::home("beetle"), "insect");
  EXPECT_EQ(BugDB::home("snake"), "vivarium");
  EXPECT_EQ(BugDB::home("lizard"), "vivarium");
  EXPECT_EQ(BugDB::home("dragonfly"), "paludarium");
  EXPECT_EQ(BugDB::home("mantis"), "insect");
  EXPECT_DOUBLE_EQ(BugDB::stage_time("beetle", Stage::egg), 300.0);  // ladybug row: common
  EXPECT_DOUBLE_EQ(BugDB::stage_time("lizard", Stage::other), 600.0);
  EXPECT_EQ(BugDB::stages("beetle").size(), 4u);
  Climate c = BugDB::climate("beetle");
  EXPECT_EQ(c.h, (std::array<double, 2>{40, 70}));
  EXPECT_EQ(c.t, (std::array<double, 2>{18, 28}));
}

// Walks TYPES, so a species added there without a row in one of the other tables shows up here.
// SCOPED_TRACE puts the species into the failure message.
TEST(BugDB, EveryTableCoversTheFourteenSpecies) {
  for (std::string_view type : BugDB::TYPES) {
    SCOPED_TRACE(std::string(type));
    EXPECT_TRUE(BugDB::known(type));
    // The scales in SizesAndScales have the model size as divisor, and the adult's size stands in
    // for a stage that has none, so the adult's must not be zero.
    EXPECT_GT(BugDB::model_cm(type, Stage::adult), 0.0);
    EXPECT_GT(BugDB::model_cm(type, Stage::egg), 0.0);
    EXPECT_GT(BugDB::garden_scale(type), 0.0);
    EXPECT_GT(BugDB::desk_scale(type, Stage::adult), 0.0);
    // A species may live on plain food alone or on live food alone; one preference above zero in
    // either list is enough.
    bool any_food = false;
    for (auto f : BugDB::FOOD_ORDER) any_food = any_food || BugDB::pref(type, f) > 0;
    for (auto f : BugDB::LIVE_ORDER) any_food = any_food || BugDB::pref(type, f) > 0;
    EXPECT_TRUE(any_food);
    for (Stage stage : BugDB::stages(type)) {
      EXPECT_GT(BugDB::stage_time(type, stage), 0.0);
      // The adult was measured before the loop. Only stages the species really passes through need
      // a model size of their own.
      if (stage != Stage::adult) {
        EXPECT_GT(BugDB::model_cm(type, stage), 0.0) << name_of(stage);
      }
    }
  }
}

// A boundary belongs to the part that begins there: 06:00:00 is day and 05:59:59 still dusk,
// 18:00:00 is dusk, 21:00:00 is night. Dusk comes twice a day, before the morning and after the
// afternoon.
TEST(BugDB, DaypartFromTheLocalHour) {
  FakeClock clock{STATE_TEST_NOW};
  struct Case {
    double utc;      // seconds after DAY0 (00:00 UTC)
    int64_t offset;  // local offset
    Daypart part;
  };
  const Case cases[] = {
      {5.5 * 3600, 0, Daypart::dusk},
      {18 * 3600, 0, Daypart::dusk},
      {21 * 3600, 0, Daypart::night},
      {6 * 3600, 0, Daypart::day},
      {6 * 3600 - 1, 0, Daypart::dusk},
      {18 * 3600 - 1, 0, Daypart::day},
      {21 * 3600 - 1, 0, Daypart::dusk},
      {4 * 3600 + 3599, 0, Daypart::night},
      {0, 0, Daypart::night},
      {3 * 3600, 3 * 3600, Daypart::day},     // 03:00 UTC is 06:00 at UTC+3
      {2 * 3600, -3 * 3600, Daypart::night},  // 02:00 UTC is 23:00 of the day before at UTC-3
  };
  for (const Case& c : cases) {
    // Time and offset are both set for each case because the cases share one clock.
    clock.t = DAY0 + c.utc;
    clock.tz = c.offset;
    EXPECT_EQ(BugDB::daypart(clock), c.part) << c.utc / 3600 << " h UTC, offset " << c.offset;
  }
  // Has to come after the table, which would otherwise read dusk for each case. At noon the clock
  // alone would give day, so the dusk below can only come from the override.
  ForcedDaypart forced(Daypart::dusk);
  clock.t = DAY0 + 12 * 3600;
  clock.tz = 0;
  EXPECT_EQ(BugDB::daypart(clock), Daypart::dusk);
  // active_now follows the forced part too: at dusk the firefly is out and the bee is not,
  // although the clock says noon.
  EXPECT_TRUE(BugDB::active_now("firefly", clock));
  EXPECT_FALSE(BugDB::active_now("bee", clock));
}

// next_stage goes by the species' own list of stages. It gives nullopt at the end of the list and
// also for a stage the species does not have, such as a ladybug nymph, so nullopt alone does not
// mean adult.
TEST(BugDB, StagesAndLooks) {
  EXPECT_EQ(BugDB::next_stage("grasshopper", Stage::nymph), Stage::adult);
  EXPECT_EQ(BugDB::next_stage("grasshopper", Stage::adult), std::nullopt);
  EXPECT_EQ(BugDB::next_stage("ladybug", Stage::nymph), std::nullopt);
  EXPECT_EQ(BugDB::next_stage("ladybug", Stage::egg), Stage::larva);
  EXPECT_EQ(BugDB::next_stage("ladybug", Stage::larva), Stage::pupa);
  EXPECT_EQ(BugDB::next_stage("dragonfly", Stage::egg), Stage::nymph);
  EXPECT_TRUE(BugDB::dormant(Stage::egg));
  EXPECT_TRUE(BugDB::dormant(Stage::pupa));
  EXPECT_FALSE(BugDB::dormant(Stage::larva));
  struct Look {
    const char* type;
    Stage stage;
    const char* look;
  };
  // An empty look means that no special one is set. Eggs differ by species, and an id without a
  // row still gets an egg look.
  const Look looks[] = {{"ladybug", Stage::adult, ""},
                        {"grasshopper", Stage::egg, "egg_pod"},
                        {"mantis", Stage::egg, "egg_ootheca"},
                        {"beetle", Stage::egg, "egg_beetle"},
                        {"butterfly", Stage::larva, "caterpillar"},
                        {"butterfly", Stage::pupa, "chrysalis"},
                        {"dragonfly", Stage::nymph, "dragon_nymph"},
                        {"grasshopper", Stage::nymph, "young"},
                        {"snake", Stage::nymph, "young"}};
  for (const Look& l : looks)
    EXPECT_EQ(BugDB::look(l.type, l.stage), l.look) << l.type << " " << name_of(l.stage);
  EXPECT_DOUBLE_EQ(BugDB::stage_time("stag_beetle", Stage::pupa), 600.0);
  EXPECT_DOUBLE_EQ(BugDB::stage_time("firefly", Stage::egg), 420.0);
  EXPECT_EQ(BugDB::stage_reward(Rarity::rare), 25);
  // The dragonfly comes out of the water as a nymph; the snail stands for species that are dipped
  // as adults.
  EXPECT_EQ(BugDB::dip_stage("dragonfly"), Stage::nymph);
  EXPECT_EQ(BugDB::dip_stage("snail"), Stage::adult);
  EXPECT_EQ(BugDB::method_only("woodlouse"), "stone");
  EXPECT_EQ(BugDB::method_only("diving_beetle"), "dip");
}

// stage_pref narrows pref by stage: the same butterfly refuses nectar as a larva and takes it
// fully as an adult.
TEST(BugDB, FoodPreferencesByStage) {
  EXPECT_DOUBLE_EQ(BugDB::stage_pref("butterfly", Stage::larva, "nectar"), 0.0);
  EXPECT_DOUBLE_EQ(BugDB::stage_pref("butterfly", Stage::larva, "leaf"), 1.0);
  EXPECT_DOUBLE_EQ(BugDB::stage_pref("butterfly", Stage::adult, "nectar"), 1.0);
  EXPECT_DOUBLE_EQ(BugDB::stage_pref("dragonfly", Stage::nymph, "fruit_flies"),
                   1.0);  // nymphs eat adult food
  // The dormant stages, egg and pupa, eat nothing. The list mixes plain and live food so that both
  // kinds are covered.
  for (const char* food : {"leaf", "fruit", "nectar", "aphids", "crickets"}) {
    EXPECT_DOUBLE_EQ(BugDB::stage_pref("ladybug", Stage::egg, food), 0.0);
    EXPECT_DOUBLE_EQ(BugDB::stage_pref("ladybug", Stage::pupa, food), 0.0);
  }
  EXPECT_DOUBLE_EQ(BugDB::pref("ant", "fruit_flies"), 0.5);
  EXPECT_DOUBLE_EQ(BugDB::pref("ant", "leaf"), 0.0);
  EXPECT_TRUE(BugDB::is_live("crickets"));
  EXPECT_FALSE(BugDB::is_live("fruit"));
  EXPECT_EQ(BugDB::live("mealworms")->portion, 4);
}

// The draw r is scaled by the total weight to x, and the first entry whose running sum reaches x
// wins. For r = 9.0001 / 11.15, x is 9.0001, just past 6 + 3, so the walk goes on to the snail.
TEST(BugDB, PickFromWalksTheRarityWeightedTable) {
  // STONE: woodlouse 6, ant 3, snail 2, stag beetle 1 x 0.15; total 11.15
  const double total = 11.15;
  struct Case {
    double r;
    const char* type;
  };
  const Case cases[] = {{0.0, "woodlouse"},
                        {6.0 / total, "woodlouse"},  // exactly at the edge still takes the first
                        {6.0001 / total, "ant"},
                        {9.0001 / total, "snail"},
                        {11.0 / total, "snail"},
                        {11.0001 / total, "stag_beetle"},
                        {0.999999, "stag_beetle"}};
  for (const Case& c : cases) {
    // A new generator per case, so no number is left over from the case before.
    ScriptedRandom rng{HALF_AFTER_SCRIPT};
    rng.floats = {c.r};
    EXPECT_EQ(BugDB::pick_from(BugDB::STONE, rng), c.type) << c.r;
  }
  ScriptedRandom rng{HALF_AFTER_SCRIPT};
  rng.floats = {0.5};
  // An empty table yields an empty id, whatever the draw; callers have to be ready for it.
  EXPECT_EQ(BugDB::pick_from(WeightTable{}, rng), "");
  // The total is 0 here, so x is 0 for any r and the walk ends at once instead of running off the
  // table.
  const WeightEntry zero[] = {{"ant", 0.0}, {"bee", 0.0}};
  rng.floats = {0.3};
  EXPECT_EQ(BugDB::pick_from(zero, rng), "ant");  // x = 0 stops at the first entry
}

// pick first drops the species that are not active at the clock's daypart, then weighs the rest by
// zone weight times rarity factor, and draws as pick_from does.
TEST(BugDB, PickFiltersByDaypartRarityAndWeight) {
  FakeClock clock{STATE_TEST_NOW};
  clock.t = DAY0 + 23 * 3600;  // night
  // meadow at night: ant 2 x 1.0 and firefly 3 x 0.45 = 1.35; total 3.35
  for (auto [r, type] : {std::pair{0.0, "ant"},
                         {1.99 / 3.35, "ant"},
                         {2.01 / 3.35, "firefly"},
                         {0.9999, "firefly"}}) {
    ScriptedRandom rng{HALF_AFTER_SCRIPT};
    rng.floats = {r};
    // With a total of 3.35 the draws come to x = 1.99, still within the ant's 2, and x = 2.01,
    // just beyond it.
    EXPECT_EQ(BugDB::pick("meadow", rng, clock), type) << r;
  }
  // rocky at night: ant 2, stag beetle 1 x 0.15; without legendaries only the ant
  ScriptedRandom rng{HALF_AFTER_SCRIPT};
  // The script is set again before each draw, so that every pick on this shared generator starts
  // from the number given. Here x = 0.99 x 2.15 = 2.13, past the ant's 2.
  rng.floats = {0.99};
  EXPECT_EQ(BugDB::pick("rocky", rng, clock), "stag_beetle");
  rng.floats = {0.99};
  // Without legendaries the total shrinks to 2 and the same draw gives x = 1.98, which is the ant.
  EXPECT_EQ(BugDB::pick("rocky", rng, clock, false), "ant");
  // the weight function multiplies in: the stag beetle at x100 outweighs the ant
  rng.floats = {0.2};
  // Boosted, the beetle weighs 0.15 x 100 = 15 and the total is 17, so x = 0.2 x 17 = 3.4 lies
  // beyond the ant's 2. Unboosted, the same draw would give x = 0.43 and the ant.
  auto boost = [](std::string_view t) { return t == "stag_beetle" ? 100.0 : 1.0; };
  EXPECT_EQ(BugDB::pick("rocky", rng, clock, true, boost), "stag_beetle");
  // an unknown zone draws from the yard; by day the yard's first species at r = 0
  clock.t = DAY0 + 12 * 3600;
  // A draw of 0 lands on the first entry left after filtering, whatever the weights are, so the
  // yard's total does not matter here.
  rng.floats = {0.0};
  EXPECT_EQ(BugDB::pick("moon", rng, clock), "ladybug");
}

// The key for one species is used only if the text source is running and has that key built in. In
// the other cases stage_key falls back to the general key of the stage.
TEST(BugDB, StageKeyUsesTheBuiltInTableWhenTheTextServiceRuns) {
  struct Texts : TextSource {
    bool up = true;
    bool running() const override { return up; }
    bool has_builtin(std::string_view key) const override { return key == "st_butterfly_larva"; }
  } texts;
  EXPECT_EQ(BugDB::stage_key("butterfly", Stage::larva, &texts), "st_butterfly_larva");
  EXPECT_EQ(BugDB::stage_key("ladybug", Stage::larva, &texts), "st_larva");
  // has_builtin still says yes for the butterfly, so the general key proves that running() is
  // asked as well.
  texts.up = false;
  EXPECT_EQ(BugDB::stage_key("butterfly", Stage::larva, &texts), "st_larva");
  EXPECT_EQ(BugDB::stage_key("butterfly", Stage::larva, nullptr), "st_larva");
}

TEST(BugDB, SizesAndScales) {
  // 0.34 x 87.04 is about 29.6 cm, the size the snake's egg is derived from below.
  EXPECT_NEAR(BugDB::desk_cm("snake"), 0.34 * 87.04, 1e-9);
  EXPECT_NEAR(BugDB::desk_cm("lizard"), 14.0, 1e-9);
  EXPECT_NEAR(BugDB::desk_cm("ladybug"), 1.44, 1e-9);
  // Unlike info(), desk_cm does not give an unknown id the ladybug's value: it is 3.6 here,
  // against 1.44.
  EXPECT_NEAR(BugDB::desk_cm("beetle"), 3.6, 1e-9);
  EXPECT_DOUBLE_EQ(BugDB::garden_scale("lizard"), 1.0);
  EXPECT_NEAR(BugDB::garden_scale("ladybug"), 0.8 * 3.0 / 8.45, 1e-12);
  // a larva at growth 50 is 0.9 of its stage size; the ladybug's larva is 0.9 of the adult
  double larva0 = BugDB::desk_scale("ladybug", Stage::larva, 0.0);
  // Dividing by the scale at growth 0 cancels the sizes and leaves the growth factors alone: 0.7
  // at the start, 0.9 at 50.
  EXPECT_NEAR(BugDB::desk_scale("ladybug", Stage::larva, 50.0) / larva0, 0.9 / 0.7, 1e-12);
  // Desk size 1.44 times 0.9 for the larva, over its model size 4.03, times 0.7 for growth 0:
  // about 0.225.
  EXPECT_NEAR(larva0, 1.44 * 0.9 / 4.03 * 0.7, 1e-12);
  EXPECT_NEAR(BugDB::desk_scale("butterfly", Stage::pupa), 5.5 * 1.8 * 0.45 / 4.37, 1e-12);
  // eggs: 35 % of the adult, held to 1.2-3.5 cm
  EXPECT_NEAR(BugDB::desk_scale("ladybug", Stage::egg), 1.2 / 4.41, 1e-12);
  // 35 % of the snake's 29.6 cm would be 10.4 cm, so the upper limit of 3.5 applies. For the
  // ladybug 35 % is 0.5 cm, and the lower limit of 1.2 applies.
  EXPECT_NEAR(BugDB::desk_scale("snake", Stage::egg), 3.5 / 3.21, 1e-12);
  // a stage without a model size uses the adult's
  EXPECT_NEAR(BugDB::desk_scale("snail", Stage::larva, 0.0), 4.5 * 1.8 * 0.9 / 7.73 * 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(BugDB::stage_radius("ant", Stage::egg), 0.012);
  EXPECT_DOUBLE_EQ(BugDB::stage_radius("snake", Stage::egg), 0.022);
  EXPECT_DOUBLE_EQ(BugDB::stage_radius("snake", Stage::pupa), 0.03);
  EXPECT_NEAR(BugDB::stage_radius("lizard", Stage::nymph), 0.036, 1e-12);
  EXPECT_DOUBLE_EQ(BugDB::stage_radius("beetle", Stage::adult), 0.03);
}

TEST(BugDB, ClimateComfortAndPredation) {
  // One reading lies 10 outside its range; over a tolerance of 15 that costs two thirds and leaves
  // a comfort of one third.
  EXPECT_NEAR(BugDB::comfort("snail", 60, 20), 1.0 - 10.0 / 15.0, 1e-12);
  EXPECT_DOUBLE_EQ(BugDB::comfort("lizard", 30, 20), 0.0);
  EXPECT_DOUBLE_EQ(BugDB::comfort("ladybug", 50, 22), 1.0);
  // 80 is 10 above the upper end 70, and 10 / 15 is the share of the tolerance used up. A value of
  // 200 would give 130 / 15, so the result is capped at 1.
  EXPECT_DOUBLE_EQ(BugDB::off_range(80, {45, 70}, 15), 10.0 / 15.0);
  EXPECT_DOUBLE_EQ(BugDB::off_range(200, {45, 70}, 15), 1.0);
  // A reading that is not a number counts as inside the range, so it does not spread into the
  // comfort value.
  EXPECT_DOUBLE_EQ(BugDB::off_range(std::nan(""), {45, 70}, 15), 0.0);
  // The eater comes first, the prey second. A mantis has no appetite for its own kind.
  EXPECT_DOUBLE_EQ(BugDB::eats("snake", "lizard"), 1.0);
  EXPECT_DOUBLE_EQ(BugDB::eats("mantis", "ant"), 0.25);
  EXPECT_DOUBLE_EQ(BugDB::eats("mantis", "mantis"), 0.0);
  EXPECT_DOUBLE_EQ(BugDB::eats("ant", "aphid"), 0.0);
  EXPECT_EQ(BugDB::morph_of("snake"), "melanistic");
  EXPECT_EQ(BugDB::morph_of("ant"), "");
  EXPECT_TRUE(BugDB::can_shed("lizard"));
  EXPECT_FALSE(BugDB::can_shed("mantis"));
}

}  // namespace
