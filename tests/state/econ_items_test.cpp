// Lures, pitfall traps, spawn weights, the incubator, mite drops and the
// backdrop.

#include "econ_fixture.h"

using namespace glim;

using namespace econ_test;

namespace {

// Tests place raw lure records straight into the save data when they want a lure without the bag
// and hour rules of use_lure, and go through use_lure or set_trap when those rules are the
// subject.
class EconItems : public EconTest {
 protected:
  // Sets the whole clock, so a later case may move time backwards, as from hour 19 to hour 2.
  void at_hour(int hour) { clock.t = civil(2027, 6, 14, hour); }
  // `until` is an absolute clock time and not a duration, so callers pass clock.t plus the seconds
  // wanted.
  Json lure(const std::string& id, double x, double z, double until) {
    return Json{{"id", id}, {"x", x}, {"z", z}, {"until", until}};
  }
};

}  // namespace

TEST_F(EconItems, LureProblems) {
  struct Case {
    const char* lure;
    int hour;
    int64_t in_bag;
    const char* problem;
  };
  // An empty problem means the lure may be used. lure_light is allowed at 19 and at 2 but not at
  // 12, so its hours run across midnight. An empty bag is reported before a wrong hour: at 12 with
  // none in the bag the answer is "none", not "time".
  const Case cases[] = {
      {"lure_light", 12, 1, "time"}, {"lure_light", 19, 1, ""},       {"lure_light", 2, 1, ""},
      {"lure_light", 12, 0, "none"}, {"lure_light", 19, 0, "none"},   {"lure_fruit", 12, 1, ""},
      {"lure_log", 2, 1, ""},        {"incubator", 12, 1, "unknown"}, {"nothing", 12, 1, "unknown"},
  };
  for (const Case& c : cases) {
    at_hour(c.hour);
    // Unknown ids get a bag count too, so "unknown" cannot be the result of an empty bag.
    gs->data.items[c.lure] = c.in_bag;
    EXPECT_EQ(gs->lure_problem(c.lure), c.problem) << c.lure << " at " << c.hour;
  }
}

TEST_F(EconItems, RefusedLuresKeepTheBag) {
  at_hour(12);
  gs->data.items["lure_light"] = 1;
  gs->data.items["incubator"] = 1;
  // Counting starts after the bag is filled, so the zero below covers just the two refused calls.
  auto items = count(gs->items_changed);
  EXPECT_FALSE(gs->use_lure("lure_light", 0, 0));  // daytime
  EXPECT_FALSE(gs->use_lure("incubator", 0, 0));   // not a lure
  EXPECT_EQ(gs->item_count("lure_light"), 1);
  EXPECT_EQ(gs->item_count("incubator"), 1);
  EXPECT_EQ(items->n, 0);
  EXPECT_TRUE(gs->data.lures.empty());

  // The bag is the same as at noon, so the hour alone turns the refusal into a success.
  at_hour(20);
  EXPECT_TRUE(gs->use_lure("lure_light", 1.5, -2.0));
  EXPECT_EQ(gs->item_count("lure_light"), 0);
  ASSERT_EQ(gs->active_lures().size(), 1u);
  // The clock stands still between the use and this check, so the lure lasts exactly 600 seconds.
  EXPECT_DOUBLE_EQ(gs->data.lures[0]["until"].get<double>(), clock.t + 600.0);
  EXPECT_EQ(gs->stat_count("lures"), 1);
}

TEST_F(EconItems, LureReachAndExpiry) {
  gs->data.lures = Json::array({lure("lure_fruit", 0, 0, clock.t + 60)});
  // The reach includes its edge: at distance 9.0 the factor applies, at 9.01 it is gone. The point
  // at z = -9 shows that distance counts and not the sign.
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 9.0, 0.0), 2.5);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 9.01, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 0.0, -9.0), 2.5);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee"), 1.0);            // no point, no lure
  EXPECT_DOUBLE_EQ(gs->spawn_mult("ant", 1.0, 1.0), 1.0);  // not attracted

  // Factors of overlapping lures multiply. The point (0.5, 0) is within reach of both, which gives
  // 2.5 * 2.5 = 6.25.
  gs->data.lures.push_back(lure("lure_fruit", 1, 0, clock.t + 60));
  EXPECT_DOUBLE_EQ(gs->spawn_mult("butterfly", 0.5, 0.0), 6.25);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("stag_beetle", 0.5, 0.0), 6.25);  // listed though legendary

  // One second past the 60 the lures had left. Expired records must also leave the save data, not
  // merely stop counting.
  advance(61.0);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 0.0, 0.0), 1.0);
  EXPECT_TRUE(gs->data.lures.empty());
}

TEST_F(EconItems, LogLureBoostsLegendariesOnly) {
  gs->data.lures = Json::array({lure("lure_log", 0, 0, clock.t + 60)});
  for (const char* t : {"snake", "stag_beetle", "mantis"})
    EXPECT_DOUBLE_EQ(gs->spawn_mult(t, 0, 0), 3.0) << t;
  for (const char* t : {"ant", "lizard", "firefly"})
    EXPECT_DOUBLE_EQ(gs->spawn_mult(t, 0, 0), 1.0) << t;
}

TEST_F(EconItems, WeatherFactorsReachTheSpawnWeight) {
  Weather::forced = "rain";
  EXPECT_DOUBLE_EQ(gs->spawn_mult("snail"), 3.0);
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee"), 0.3);
  gs->data.lures = Json::array({lure("lure_fruit", 0, 0, clock.t + 60)});
  // Weather and lure multiply: 0.3 for a bee in rain times 2.5 for the fruit gives 0.75.
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 0, 0), 0.75);
}

TEST_F(EconItems, MalformedLureRecordsAreDropped) {
  // A number, an empty object and a record with text for x stand around one good lure. Just the
  // good one may survive, and the bad ones must not throw.
  gs->data.lures =
      Json::array({5, Json::object(), lure("lure_fruit", 0, 0, clock.t + 60),
                   Json{{"id", "lure_fruit"}, {"x", "near"}, {"z", 0}, {"until", clock.t + 60}}});
  EXPECT_EQ(gs->active_lures().size(), 1u);
  // Here the whole field has the wrong type. Readers must still get an array, and the weight falls
  // back to 1.0.
  gs->data.lures = Json("oops");
  EXPECT_TRUE(gs->active_lures().is_array());
  EXPECT_DOUBLE_EQ(gs->spawn_mult("bee", 0, 0), 1.0);
}

TEST_F(EconItems, TrapIdsLimitAndReadiness) {
  gs->data.items["trap_cup"] = 5;
  EXPECT_TRUE(gs->set_trap(1, 1));
  EXPECT_TRUE(gs->set_trap(2, 2));
  EXPECT_TRUE(gs->set_trap(3, 3));
  EXPECT_FALSE(gs->set_trap(4, 4));  // three at once
  // Five cups less three traps leaves two, so the refused fourth call took none.
  EXPECT_EQ(gs->item_count("trap_cup"), 2);
  EXPECT_EQ(gs->stat_count("traps"), 3);

  auto ids = [&] {
    std::vector<int64_t> out;
    for (const Json& t : gs->traps()) out.push_back(t["id"].get<int64_t>());
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  gs->remove_trap(2);
  EXPECT_TRUE(gs->set_trap(5, 5));
  // A new id is one above the highest in use, so the gap left by 2 is not filled: after {1, 3}
  // comes 4.
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3, 4}));
  gs->remove_trap(77);  // no such trap: the rest stay
  EXPECT_EQ(ids().size(), 3u);
  for (int64_t id : {1, 3, 4}) gs->remove_trap(id);
  // With no trap left the numbering starts again at 1, so an id is unique among the current traps
  // but not over the whole game.
  EXPECT_TRUE(gs->set_trap(0, 0));
  EXPECT_EQ(ids(), (std::vector<int64_t>{1}));

  // A copy, so the time left and the type below are compared with the trap as it was when set.
  const Json trap = gs->traps()[0];
  const std::string type = trap["type"].get<std::string>();
  EXPECT_TRUE(type == "woodlouse" || type == "ant" || type == "snail" || type == "stag_beetle")
      << type;
  advance(600.0);
  // After 600 seconds 1200 remain, so a trap needs 1800 in all. At 2400 the result stops at 0
  // instead of going to -600.
  EXPECT_DOUBLE_EQ(gs->trap_left(trap), 1200.0);
  advance(1800.0);
  EXPECT_DOUBLE_EQ(gs->trap_left(trap), 0.0);
  EXPECT_EQ(gs->traps()[0]["type"], type);  // the catch never changes

  gs->data.items["trap_cup"] = 0;
  EXPECT_FALSE(gs->set_trap(9, 9));
  EXPECT_EQ(gs->traps().size(), 1u);
}

TEST_F(EconItems, MalformedTrapRecordsAreDropped) {
  // The second record lacks ready and type and the third is no object, so one trap remains.
  gs->data.traps =
      Json::array({Json{{"id", 2}, {"x", 0}, {"z", 0}, {"ready", clock.t}, {"type", "ant"}},
                   Json{{"id", 7}, {"x", 0}, {"z", 0}}, 3});
  EXPECT_EQ(gs->traps().size(), 1u);
  gs->data.traps = Json::object();
  // The const read comes first, while the field is still an object, so it must cope without a
  // repair made by the non-const call.
  const GameState& view = *gs;
  EXPECT_TRUE(view.traps().is_array());
  EXPECT_TRUE(view.traps().empty());
  EXPECT_TRUE(gs->traps().is_array());
  gs->data.items["trap_cup"] = 1;
  EXPECT_TRUE(gs->set_trap(0, 0));
  EXPECT_EQ(gs->traps()[0]["id"], 1);
}

TEST_F(EconItems, Incubator) {
  const int64_t larva = put_bug("ladybug", Stage::larva);
  const int64_t adult = put_bug("ladybug", Stage::adult);
  const int64_t egg = put_bug("ladybug", Stage::egg);
  const int64_t pod = put_bug("grasshopper", Stage::egg);

  // The egg is a valid target, so the empty bag alone causes this refusal. The next three fail on
  // the target and must leave all 3 incubators.
  EXPECT_FALSE(gs->use_incubator(egg));  // none in the bag
  gs->data.items["incubator"] = 3;
  EXPECT_FALSE(gs->use_incubator(larva));
  EXPECT_FALSE(gs->use_incubator(adult));
  EXPECT_FALSE(gs->use_incubator(999));
  EXPECT_EQ(gs->item_count("incubator"), 3);

  std::vector<std::pair<std::string, std::string>> events;
  // The listener notes the stage at the moment of the signal: "larva from egg" means the bug has
  // already changed when listeners hear of it.
  gs->life_event.connect(nullptr, [&](const std::string& kind, const Bug& b, const Json& info) {
    events.emplace_back(
        kind, std::string(name_of(b.stage)) + " from " + eng::json_get_string(info, "from", ""));
  });
  EXPECT_TRUE(gs->use_incubator(egg));
  EXPECT_TRUE(gs->use_incubator(pod));
  EXPECT_EQ(gs->get_bug(egg).stage, Stage::larva);
  // The stage after egg depends on the species: larva for a ladybug, nymph for a grasshopper.
  EXPECT_EQ(gs->get_bug(pod).stage, Stage::nymph);
  EXPECT_DOUBLE_EQ(gs->get_bug(pod).growth, 0.0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"stage", "larva from egg"}));
  EXPECT_EQ(gs->item_count("incubator"), 1);
  EXPECT_EQ(gs->stat_count("incubated"), 2);
}

TEST_F(EconItems, MiteDropsAndBackdrop) {
  gs->data.items["mite_drops"] = 2;
  EXPECT_FALSE(gs->use_mite_drops(42));
  EXPECT_TRUE(gs->use_mite_drops(1));
  EXPECT_TRUE(gs->_find_terrarium(1)->drops);
  // Refused because the drops are still active, so a second dose is not wasted and the bag goes
  // from 2 to 1 just once.
  EXPECT_FALSE(gs->use_mite_drops(1));
  EXPECT_EQ(gs->item_count("mite_drops"), 1);
  // The flag is cleared so that the empty bag is the sole reason for the next refusal.
  gs->_find_terrarium(1)->drops = false;
  gs->data.items["mite_drops"] = 0;
  EXPECT_FALSE(gs->use_mite_drops(1));
  EXPECT_FALSE(gs->_find_terrarium(1)->drops);

  auto terrariums = count(gs->terrariums_changed);
  gs->data.coins = 799;
  EXPECT_FALSE(gs->buy_backdrop(1));
  // The price is 800: 799 is too little, and 1700 leaves 900. The remaining 900 would pay for
  // another, so the repeat is refused because the backdrop is already there.
  gs->data.coins = 1700;
  EXPECT_FALSE(gs->buy_backdrop(8));
  EXPECT_TRUE(gs->buy_backdrop(1));
  EXPECT_TRUE(gs->_find_terrarium(1)->backdrop);
  EXPECT_FALSE(gs->buy_backdrop(1));
  EXPECT_EQ(gs->data.coins, 900);
  EXPECT_EQ(terrariums->n, 1);
}
