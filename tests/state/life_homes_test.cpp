// Terrariums as homes: capacity, the home search, moving, buying and the set-up.

#include "life_fixture.h"

using namespace glim;

using life_test::LifeTest;

// Checks where creatures may live and how homes are bought. Fixture helpers put tanks and
// creatures straight into the data, unpaid and without a signal, to set the scene; the GameState
// calls under test then search, move or buy, and are judged by their result, the coins, the
// signals and the save count. Capacity ties these together: 6 for an insect tank, 3 for a
// vivarium, with eggs counted.
TEST_F(LifeTest, LookupsAndCapacity) {
  const int64_t viv = add_tank("vivarium");
  add("ant", Stage::egg, 1);
  add("lizard", Stage::adult, viv);
  EXPECT_EQ(gs->terrarium(viv).kind, "vivarium");
  EXPECT_EQ(gs->terrarium(77).id, 0);
  EXPECT_EQ(gs->terrarium_index(viv), 1);
  // An unknown id gives index 0, the same as the first terrarium, so the index alone cannot show
  // that a terrarium is missing.
  EXPECT_EQ(gs->terrarium_index(77), 0);
  EXPECT_EQ(gs->cap(1), 6);
  EXPECT_EQ(gs->cap(viv), 3);
  EXPECT_EQ(gs->cap(77), 6);
  EXPECT_EQ(gs->capacity(), 9);
  EXPECT_EQ(gs->capacity_of("vivarium"), 3);
  EXPECT_EQ(gs->capacity_of("paludarium"), 0);
  ASSERT_EQ(gs->bugs_in(viv).size(), 1u);
  EXPECT_EQ(gs->bugs_in(viv)[0].type, "lizard");
  EXPECT_TRUE(gs->bugs_in(77).empty());
  EXPECT_EQ(gs->active().id, 1);
}

TEST_F(LifeTest, TheHomeSearchPrefersTheActiveTerrarium) {
  const int64_t second = add_tank("insect");
  EXPECT_EQ(gs->home_for("ant"), 1);
  EXPECT_TRUE(gs->set_active(second));
  EXPECT_EQ(gs->home_for("ant"), second);  // the shown one, though the first has room
  for (int i = 0; i < 6; ++i) add("ant", Stage::adult, second);
  EXPECT_EQ(gs->home_for("ant"), 1);  // the shown one is full: the first with room
  for (int i = 0; i < 6; ++i) add("ant", Stage::adult, 1);
  EXPECT_EQ(gs->home_for("ant"), -1);
  EXPECT_EQ(gs->keep_problem("ant"), "full");
  // No terrarium of the lizard's kind is owned, which is a different answer from "full": that one
  // means a fitting home exists but has no place left.
  EXPECT_EQ(gs->keep_problem("lizard"), "no_home");
  EXPECT_EQ(gs->keep_problem("dragonfly"), "no_home");
}

TEST_F(LifeTest, KeepProblemFollowsTheHomeKind) {
  gs->data.coins = 1500;
  EXPECT_EQ(gs->keep_problem("lizard"), "no_home");
  EXPECT_TRUE(gs->buy_terrarium("vivarium"));
  EXPECT_EQ(gs->keep_problem("lizard"), "");
  // Buying made the vivarium the active one, so data.active is its id. Three creatures fill it,
  // and the snake finds it full as well because it needs the same kind of home.
  for (int i = 0; i < 3; ++i) add("lizard", Stage::adult, gs->data.active);
  EXPECT_EQ(gs->keep_problem("lizard"), "full");
  EXPECT_EQ(gs->keep_problem("snake"), "full");
  EXPECT_EQ(gs->keep_problem("ant"), "");
}

TEST_F(LifeTest, MovingCreatures) {
  const int64_t viv = add_tank("vivarium");
  const int64_t lizard = add("lizard", Stage::adult, 1);
  const int64_t ant = add("ant", Stage::adult, 1);
  int changed = 0;
  gs->bugs_changed.connect(nullptr, [&] { ++changed; });

  EXPECT_FALSE(gs->move_bug(ant, viv));  // not its home kind
  EXPECT_FALSE(gs->move_bug(999, viv));
  EXPECT_FALSE(gs->move_bug(lizard, 42));
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(saves.writes, 0);

  EXPECT_TRUE(gs->move_bug(lizard, viv));
  EXPECT_EQ(bug(lizard)->terrarium, viv);
  EXPECT_TRUE(gs->move_bug(ant, 1));  // its own terrarium, not full
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(saves.writes, 2);

  add("lizard", Stage::adult, viv);
  // The egg takes the third and last place, so the snake is refused for lack of room, not for its
  // kind.
  add("lizard", Stage::egg, viv);
  EXPECT_FALSE(gs->move_bug(add("snake", Stage::adult, 1), viv));  // full
}

TEST_F(LifeTest, SetActiveNeedsAnExistingTerrarium) {
  int changed = 0;
  gs->terrariums_changed.connect(nullptr, [&] { ++changed; });
  EXPECT_FALSE(gs->set_active(42));
  EXPECT_EQ(gs->data.active, 1);
  const int64_t second = add_tank("insect");
  EXPECT_TRUE(gs->set_active(second));
  EXPECT_EQ(gs->data.active, second);
  // Showing another terrarium signals the listeners but does not save at once; the refused call
  // did neither.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(saves.writes, 0);
}

TEST_F(LifeTest, BuyingTerrariums) {
  gs->data.coins = 1500;
  EXPECT_FALSE(gs->buy_terrarium("aquarium"));    // not a kind we sell
  EXPECT_FALSE(gs->buy_terrarium("paludarium"));  // 2500
  EXPECT_EQ(gs->data.coins, 1500);
  EXPECT_EQ(gs->data.terrariums.size(), 1u);

  // The price is exactly the 1500 held. The new terrarium gets the next id, becomes the active one
  // and has a clear smudge map from the start.
  EXPECT_TRUE(gs->buy_terrarium("vivarium"));
  EXPECT_EQ(gs->data.coins, 0);
  const Terrarium& viv = gs->active();
  EXPECT_EQ(viv.id, 2);
  EXPECT_EQ(viv.kind, "vivarium");
  EXPECT_EQ(viv.heat, 1);
  EXPECT_EQ(viv.decor.size(), 5u);
  EXPECT_EQ(viv.glass, 100.0);
  EXPECT_EQ(gs->smudge(2)[100], 0);
  EXPECT_EQ(gs->data.next_tid, 3);
  const auto bought = usage.named("terrarium_bought");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]["kind"], "vivarium");
  EXPECT_EQ(bought[0]["count"], 2);
  EXPECT_EQ(saves.writes, 1);
}

TEST_F(LifeTest, TheSetUpIsTheDeskThenTheFirstTank) {
  gs->data.setup = ::Setup{false, false, Json()};
  const int64_t hungry = add("ladybug", Stage::adult, 1, 20, 50);
  const int64_t fed = add("ant", Stage::adult, 1, 90, 50);
  gs->data.coins = 250;

  EXPECT_FALSE(gs->setup_done());
  EXPECT_FALSE(gs->buy_first_tank());  // no desk yet
  EXPECT_EQ(gs->data.coins, 250);
  EXPECT_TRUE(gs->buy_desk());
  EXPECT_TRUE(gs->has_desk());
  EXPECT_FALSE(gs->buy_desk());  // already owned
  EXPECT_EQ(gs->data.coins, 100);

  // The tank costs 100, so 99 coins must fail, and a refused purchase must not lift the hungry
  // creature either.
  gs->data.coins = 99;
  EXPECT_FALSE(gs->buy_first_tank());
  EXPECT_EQ(bug(hungry)->hunger, 20.0);
  gs->data.coins = 100;
  EXPECT_TRUE(gs->buy_first_tank());
  EXPECT_TRUE(gs->setup_done());
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_EQ(bug(hungry)->hunger, 60.0);  // waited in the jar: lifted to 60
  EXPECT_EQ(bug(fed)->hunger, 90.0);
  EXPECT_FALSE(gs->buy_first_tank());
  EXPECT_EQ(usage.named("desk_bought").size(), 1u);
  EXPECT_EQ(usage.named("first_terrarium").size(), 1u);
  EXPECT_EQ(saves.writes, 2);
}
