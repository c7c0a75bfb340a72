// Coins, decor, substrates, desk props, keeping caught creatures, selling and
// the bag.

#include <set>

#include "econ_fixture.h"
#include "state/decor_db.h"

using namespace glim;

using namespace econ_test;

namespace {

// Each test gets a fresh game from the base fixture's SetUp, with the clock, random source, usage
// log and review log under test control. Tests write the save data directly to set up a balance, a
// stock or a creature, then call the game's own methods and check return value, stored state and
// signal counts together.
class EconCoins : public EconTest {
 protected:
  // The perks object maps a perk id to the time it ends, in seconds on the game clock. Writing it
  // here skips the event letter, so no coins are spent, and the perk stays active for an hour
  // because the clock stands still unless a test advances it.
  void give_perk(const std::string& id) { gs->data.events["perks"][id] = clock.t + 3600.0; }
};

}  // namespace

// The signal count is checked beside the balance: a refused or ignored amount and a zero spend
// leave it alone, and a real change raises it by one.
TEST_F(EconCoins, SpendAndEarnGuardTheBalance) {
  auto changed = count(gs->coins_changed);
  gs->data.coins = 100;

  EXPECT_FALSE(gs->spend(101));
  EXPECT_EQ(gs->data.coins, 100);
  EXPECT_EQ(changed->n, 0);

  EXPECT_FALSE(gs->spend(-50));  // would be a payout in disguise
  EXPECT_EQ(gs->data.coins, 100);

  EXPECT_TRUE(gs->spend(0));  // free things stay free
  EXPECT_EQ(gs->data.coins, 100);

  EXPECT_TRUE(gs->spend(100));
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_EQ(changed->n, 1);

  // A negative amount is ignored, not taken as a charge, so the balance stays at 0 and no signal
  // fires.
  gs->earn(-30);
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_EQ(changed->n, 1);

  gs->earn(45);
  EXPECT_EQ(gs->data.coins, 45);
  EXPECT_EQ(changed->n, 2);
}

// The ladybug rows show how happiness moves a wild adult's price: 14 at 0, 20 at 60 and 24 at 100,
// or one coin for every ten points. The jar perk adds a fifth: 1320 * 1.2 = 1584.
TEST_F(EconCoins, SalePrices) {
  struct Case {
    const char* what;
    const char* type;
    Stage stage;
    double happy;
    bool bred;
    const char* morph;
    bool jar;
    int64_t price;
  };
  const Case cases[] = {
      {"wild common adult", "ladybug", Stage::adult, 60, false, "", false, 20},
      {"bred rare adult", "butterfly", Stage::adult, 90, true, "", false, 154},
      {"bred legendary morph", "mantis", Stage::adult, 100, true, "pink", false, 1320},
      {"same with the jar perk", "mantis", Stage::adult, 100, true, "pink", true, 1584},
      {"wild common egg", "ladybug", Stage::egg, 100, false, "", false, 7},
      {"bred common egg", "ladybug", Stage::egg, 100, true, "", false, 18},
      {"happiness above 100 is clamped", "ladybug", Stage::adult, 250, false, "", false, 24},
      {"happiness below 0 is clamped", "ladybug", Stage::adult, -40, false, "", false, 14},
  };
  for (const Case& c : cases) {
    // One game serves all the rows, so the perks are emptied first. Otherwise the jar bonus of one
    // row would raise the prices of the rows after it.
    gs->data.events["perks"] = Json::object();
    if (c.jar) give_perk("jar");
    Bug b;
    b.id = 7;
    b.type = c.type;
    b.stage = c.stage;
    b.happy = c.happy;
    b.bred = c.bred;
    b.morph = c.morph;
    EXPECT_EQ(gs->sell_price(b), c.price) << c.what;
  }
  // A default Bug is the empty value that lookups give for a missing creature, and it is worth
  // nothing.
  EXPECT_EQ(gs->sell_price(Bug{}), 0);
}

// The three rounds vary happiness and set a morph on the two happier ants, yet the price stays 58.
// This differs from sell_price, where both a creature's happiness and its morph are part of the
// tested input.
TEST_F(EconCoins, BredPriceIgnoresOwnHappinessAndMorph) {
  for (double happy : {0.0, 60.0, 100.0}) {
    Bug b;
    b.id = 3;
    b.type = "ant";
    b.happy = happy;
    b.morph = happy > 50 ? "odd" : "";
    EXPECT_EQ(gs->bred_price(b), 58) << happy;
  }
}

// The first 25 catches of a day pay in full and later ones half. For the ladybug that is 15, then
// 7.5 rounded to 8. With the club bonus of a quarter it is 18.75, paid as 19, then 9.375, paid as
// 9. Halving the already rounded 19 would give 10, so rounding has to come last.
TEST_F(EconCoins, CatchRewardSoftCap) {
  struct Case {
    bool club;
    int64_t catch_no;
    int64_t reward;
  };
  const Case cases[] = {
      {false, 1, 15}, {false, 25, 15}, {false, 26, 8}, {false, 40, 8},
      {true, 1, 19},  {true, 25, 19},  {true, 26, 9},
  };
  for (const Case& c : cases) {
    // The number of catches is kept in the game's daily record, so each row needs a new game to
    // start counting from zero.
    gs = make_game();
    if (c.club) give_perk("club");
    int64_t got = 0;
    // Each call counts as a catch and advances the daily counter, so catch_reward is no mere price
    // lookup. Only the reward of the last call is compared.
    for (int64_t i = 0; i < c.catch_no; ++i) got = gs->catch_reward("ladybug");
    EXPECT_EQ(got, c.reward) << "club " << c.club << " catch " << c.catch_no;
    EXPECT_EQ(eng::json_get_int(gs->daily(), "caught", 0), c.catch_no);
  }
}

TEST_F(EconCoins, CatchRewardIsNeverBelowOne) {
  // A species unknown to the catalogue falls back to the ladybug row.
  EXPECT_EQ(gs->catch_reward("no_such_bug"), 15);
}

// Two ferns come from stock and leave the coins alone; the third finds the stock at 0 and costs
// 40, taking 100 down to 60. Uids run on from 5000 whichever way the item was obtained.
TEST_F(EconCoins, PlacingDecorUsesStockThenCoins) {
  gs->data.coins = 100;
  gs->data.decor_stock["fern"] = 2;
  const size_t before = gs->_find_terrarium(1)->decor.size();

  auto a = gs->place_decor(1, "fern", 0.1, 0.0);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(gs->stock("fern"), 1);
  auto b = gs->place_decor(1, "fern", -0.1, 0.0, 1.5);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(gs->stock("fern"), 0);
  EXPECT_EQ(gs->data.decor_stock.count("fern"), 1u);  // the entry stays at 0
  EXPECT_EQ(gs->data.coins, 100);

  auto c = gs->place_decor(1, "fern", 0.0, 0.1);  // now paid: 40
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(gs->data.coins, 60);
  EXPECT_EQ(gs->_find_terrarium(1)->decor.size(), before + 3);
  EXPECT_EQ(a->uid, 5000);
  EXPECT_EQ(b->uid, 5001);
  EXPECT_EQ(c->uid, 5002);
  EXPECT_DOUBLE_EQ(gs->_find_terrarium(1)->decor.back().z, 0.1);

  // Refusals change nothing.
  EXPECT_FALSE(gs->place_decor(1, "crystal", 0, 0).has_value());  // 600 coins
  // The pebble fails on the unknown terrarium, the next call on the unknown item, and the water
  // dish cannot be placed at all. The checks below show that a refusal takes neither coins nor a
  // uid.
  EXPECT_FALSE(gs->place_decor(99, "pebble", 0, 0).has_value());
  EXPECT_FALSE(gs->place_decor(1, "no_such_item", 0, 0).has_value());
  EXPECT_FALSE(gs->place_decor(1, "water_dish", 0, 0).has_value());
  EXPECT_EQ(gs->data.coins, 60);
  EXPECT_EQ(gs->_find_terrarium(1)->decor.size(), before + 3);
  EXPECT_EQ(gs->data.next_uid, 5003);
}

TEST_F(EconCoins, NewDecorUidSkipsUidsOfThatTerrarium) {
  // The first terrarium's own decor holds 1001 to 1007.
  gs->data.next_uid = 1005;
  // The counter stands at 1005, inside the range already in use, so the new entry must move past
  // 1007. It gets 1008 and leaves the counter at 1009.
  auto e = gs->place_decor(1, "sorrel", 0, 0);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->uid, 1008);
  EXPECT_EQ(gs->data.next_uid, 1009);
  // insert reports false for a value already present, so a duplicate uid fails the test and is
  // printed.
  std::set<int64_t> uids;
  for (const DecorEntry& d : gs->_find_terrarium(1)->decor)
    EXPECT_TRUE(uids.insert(d.uid).second) << d.uid;
}

TEST_F(EconCoins, MovingAndRemovingDecor) {
  const Terrarium& t = gs->terrarium(1);
  // The uid and item are copied before anything changes, because the entry they come from is
  // removed later in the test.
  const int64_t fern_uid = t.decor.front().uid;
  const std::string fern_item = t.decor.front().item;
  int64_t dish_uid = 0;
  for (const DecorEntry& e : t.decor)
    if (e.item == "water_dish") dish_uid = e.uid;
  ASSERT_NE(dish_uid, 0);

  gs->move_decor(1, fern_uid, 0.05, -0.02, 2.0);
  EXPECT_DOUBLE_EQ(gs->_find_terrarium(1)->decor.front().x, 0.05);
  EXPECT_DOUBLE_EQ(gs->_find_terrarium(1)->decor.front().rot, 2.0);
  gs->move_decor(1, 424242, 1, 1, 1);  // no such entry: nothing happens

  const size_t n = gs->_find_terrarium(1)->decor.size();
  // The water dish is a fixed part of the terrarium: removing it neither shortens the list nor
  // puts a dish into stock.
  gs->remove_decor(1, dish_uid);
  EXPECT_EQ(gs->_find_terrarium(1)->decor.size(), n);
  EXPECT_EQ(gs->stock("water_dish"), 0);

  // Removed decor goes back to stock instead of being refunded in coins. The repeated call must
  // not add a second item for the same uid.
  gs->remove_decor(1, fern_uid);
  EXPECT_EQ(gs->_find_terrarium(1)->decor.size(), n - 1);
  EXPECT_EQ(gs->stock(fern_item), 1);
  gs->remove_decor(1, fern_uid);  // already gone
  EXPECT_EQ(gs->stock(fern_item), 1);
}

// Sand costs 60, so 59 coins are one short, and 200 leave 140. Forest is owned from the start.
TEST_F(EconCoins, Substrates) {
  EXPECT_TRUE(gs->owns_substrate("forest"));
  gs->data.coins = 59;
  EXPECT_FALSE(gs->set_substrate(1, "sand"));
  EXPECT_EQ(gs->_find_terrarium(1)->substrate, "forest");
  EXPECT_EQ(gs->data.coins, 59);

  gs->data.coins = 200;
  // An unknown terrarium or substrate is refused before any coin moves.
  EXPECT_FALSE(gs->set_substrate(42, "moss"));
  EXPECT_FALSE(gs->set_substrate(1, "lava"));
  EXPECT_EQ(gs->data.coins, 200);
  EXPECT_FALSE(gs->owns_substrate("moss"));

  EXPECT_TRUE(gs->set_substrate(1, "sand"));
  EXPECT_EQ(gs->data.coins, 140);
  EXPECT_TRUE(gs->owns_substrate("sand"));
  // Going back to forest and then to sand again costs nothing, since the purchase is remembered as
  // ownership and not as the current choice.
  EXPECT_TRUE(gs->set_substrate(1, "forest"));
  EXPECT_TRUE(gs->set_substrate(1, "sand"));  // paid once
  EXPECT_EQ(gs->data.coins, 140);
  EXPECT_EQ(gs->_find_terrarium(1)->substrate, "sand");
}

TEST_F(EconCoins, ZonesAndDeskProps) {
  // discover returns true only when the zone was not known before. The yard is known in a new
  // game, so even its first call gives false.
  EXPECT_FALSE(gs->discover("yard"));
  EXPECT_TRUE(gs->discover("pond"));
  EXPECT_FALSE(gs->discover("pond"));

  const DeskProp p = gs->desk_add("gnome", 0.2, 0.1, 0.5);
  EXPECT_EQ(p.uid, 5);
  EXPECT_EQ(gs->data.desk.next_uid, 6);
  EXPECT_EQ(gs->data.desk.props.back().item, "gnome");

  const auto props_before = gs->data.desk.props;
  // Uid 0 stands for the terrarium on the desk and not for a prop. The move lands in
  // desk.terrarium, and the x of every prop has to stay as it was.
  gs->desk_move(0, 0.3, -0.1, 9.0);
  EXPECT_DOUBLE_EQ(gs->data.desk.terrarium[0], 0.3);
  EXPECT_DOUBLE_EQ(gs->data.desk.terrarium[1], -0.1);
  for (size_t i = 0; i < props_before.size(); ++i)
    EXPECT_DOUBLE_EQ(gs->data.desk.props[i].x, props_before[i].x);

  gs->desk_move(5, -0.5, 0.4, 1.0);
  EXPECT_DOUBLE_EQ(gs->data.desk.props.back().x, -0.5);
  gs->desk_remove(5);
  EXPECT_EQ(gs->data.desk.props.size(), props_before.size() - 1);

  // A counter that was left at 0 or on a used uid never hands those out.
  gs->data.desk.next_uid = 0;
  // Uid 0 is taken by the terrarium, and uid 5 became free with the removal above, so the new prop
  // gets 5 although the counter said 0.
  EXPECT_EQ(gs->desk_add("apple", 0, 0, 0).uid, 5);
}

// Keeping a creature does all the catch bookkeeping in one call: total, journal entry, new species
// flag, signal and the first daily quest.
TEST_F(EconCoins, KeepingACaughtCreature) {
  auto bugs_changed = count(gs->bugs_changed);
  const Bug b = gs->add_bug("ant");
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.terrarium, 1);
  EXPECT_EQ(b.stage, Stage::adult);
  EXPECT_DOUBLE_EQ(b.hunger, 70.0);
  EXPECT_DOUBLE_EQ(b.happy, 60.0);
  EXPECT_DOUBLE_EQ(b.caught_at, clock.t);
  EXPECT_FALSE(b.bred);
  EXPECT_EQ(gs->data.total_caught, 1);
  EXPECT_EQ(gs->data.found.at("ant").n, 1);
  EXPECT_TRUE(gs->last_new_species);
  EXPECT_EQ(bugs_changed->n, 1);
  EXPECT_EQ(eng::json_get_int(gs->daily()["quests"][0], "n", -1), 1);

  gs->add_bug("ant");
  // last_new_species describes the latest catch only, so the second ant turns it off again.
  EXPECT_FALSE(gs->last_new_species);
  EXPECT_EQ(gs->data.found.at("ant").n, 2);
  EXPECT_EQ(gs->get_bug(b.id).type, "ant");
  EXPECT_TRUE(gs->get_bug(9999).empty());
}

TEST_F(EconCoins, KeepingRefusals) {
  const int64_t next_id = gs->data.next_id;
  // No vivarium for a lizard; no terrarium 77.
  EXPECT_TRUE(gs->add_bug("lizard").empty());
  EXPECT_TRUE(gs->add_bug("ant", 77).empty());
  EXPECT_TRUE(gs->add_bug("").empty());
  EXPECT_TRUE(gs->add_bug("dodo", 1).empty());
  // A refused creature must not use up an id or leave a trace in the total, the journal or the
  // quest.
  EXPECT_EQ(gs->data.next_id, next_id);
  EXPECT_EQ(gs->data.total_caught, 0);
  EXPECT_TRUE(gs->data.found.empty());
  EXPECT_EQ(eng::json_get_int(gs->daily()["quests"][0], "n", -1), 0);

  // An explicit terrarium is taken as it is: no kind or room test.
  const Bug lizard = gs->add_bug("lizard", 1);
  EXPECT_EQ(lizard.terrarium, 1);
}

// The reward belongs to the first sighting of the species at that stage. The second nymph is kept
// as well but pays nothing.
TEST_F(EconCoins, FirstSightingOfAYoungStagePays) {
  gs->data.coins = 0;
  const Bug n = gs->add_bug("dragonfly", 1, Stage::nymph);
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(gs->data.coins, 25);  // rare stage reward
  gs->add_bug("dragonfly", 1, Stage::nymph);
  EXPECT_EQ(gs->data.coins, 25);
}

TEST_F(EconCoins, FifthSpeciesIsAnnouncedOnce) {
  for (const char* t : {"ant", "bee", "snail", "ladybug"}) gs->add_bug(t);
  EXPECT_TRUE(review.moments.empty());
  gs->add_bug("bee");  // not new
  EXPECT_TRUE(review.moments.empty());
  gs->add_bug("woodlouse");
  EXPECT_EQ(review.moments, std::vector<std::string>{"species_5"});
  // Six creatures are living in the terrarium by now and fill it. Naming terrarium 1 skips the
  // room test, so a sixth species can still be added to show that the moment does not come again.
  gs->add_bug("grasshopper", 1);
  EXPECT_EQ(review.moments.size(), 1u);
}

TEST_F(EconCoins, SellingPaysAndReports) {
  const int64_t a = put_bug("ladybug", Stage::adult, 60);
  const int64_t b = put_bug("ladybug", Stage::adult, 100);
  put_bug("ladybug", Stage::larva, 100);
  gs->data.coins = 0;
  // put_bug leaves the journal alone, so the count is set by hand. It lets the end of the test
  // show that sales do not lower it.
  gs->data.found["ladybug"].n = 3;
  auto bugs_changed = count(gs->bugs_changed);
  auto story_changed = count(gs->story_changed);

  EXPECT_EQ(gs->sell_bug(a), 20);
  EXPECT_EQ(gs->data.coins, 20);
  ASSERT_NE(usage.last("bug_sold"), nullptr);
  // The whole object is compared, so a missing, extra or renamed field in the usage event fails as
  // well as a wrong value.
  Json want = {{"type", "ladybug"}, {"stage", "adult"}, {"price", 20},
               {"bred", false},     {"happy", 60},      {"last_adult", false}};
  EXPECT_EQ(*usage.last("bug_sold"), want);
  EXPECT_EQ(bugs_changed->n, 1);
  EXPECT_GE(story_changed->n, 1);
  EXPECT_EQ(gs->stat_count("sold"), 1);

  // The larva is still there, but only adults count, so b is the last one once a is sold.
  EXPECT_TRUE(gs->is_last_adult(gs->get_bug(b)));
  EXPECT_EQ(gs->sell_bug(b), 24);
  EXPECT_TRUE(eng::json_get_bool(*usage.last("bug_sold"), "last_adult", false));

  EXPECT_EQ(gs->sell_bug(b), 0);  // gone
  EXPECT_EQ(gs->data.coins, 44);
  EXPECT_EQ(gs->data.found.at("ladybug").n, 3);  // the journal keeps its count
}

TEST_F(EconCoins, LastAdultOnlyForAdults) {
  const int64_t larva = put_bug("ant", Stage::larva);
  EXPECT_FALSE(gs->is_last_adult(gs->get_bug(larva)));
  const int64_t adult = put_bug("ant");
  EXPECT_TRUE(gs->is_last_adult(gs->get_bug(adult)));
  put_bug("bee");
  // A bee is an adult too, but the question is asked per species, so the ant remains the last of
  // its kind.
  EXPECT_TRUE(gs->is_last_adult(gs->get_bug(adult)));
}

// The fruit lure costs 120, taking 130 down to 10. The signal fires once for the purchase and once
// for the item taken; failed calls do not fire it.
TEST_F(EconCoins, TheBag) {
  auto items_changed = count(gs->items_changed);
  gs->data.coins = 130;
  EXPECT_FALSE(gs->buy_item("no_such_item"));
  EXPECT_FALSE(gs->buy_item("lure_light"));  // 200
  EXPECT_TRUE(gs->buy_item("lure_fruit"));
  EXPECT_EQ(gs->data.coins, 10);
  EXPECT_EQ(gs->item_count("lure_fruit"), 1);
  EXPECT_EQ(items_changed->n, 1);

  EXPECT_TRUE(gs->_take_item("lure_fruit"));
  EXPECT_FALSE(gs->_take_item("lure_fruit"));
  // Taking an item that was never in the bag fails just like taking one that has run out.
  EXPECT_FALSE(gs->_take_item("dip_net"));
  EXPECT_EQ(gs->item_count("lure_fruit"), 0);
  EXPECT_EQ(items_changed->n, 2);
}
