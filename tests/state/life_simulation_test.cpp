// The life clock: spans, set-up, growth through the stages, eggs, predators, ailments.

#include <cmath>

#include "life_fixture.h"
#include "state/bug_db.h"

using namespace glim;

using life_test::LifeTest;

// Drives GameState through simulate, catch_up and load_game and checks what time does to
// creatures: growth, eggs, hunting, illness and the events these raise. Many tests place a
// creature just short of a change, such as growth 99.99, run a short span and read the record, the
// captured events and the save count. Spans up to 120 s act as live play; longer ones also queue
// their life events in pending_life. Chance comes from the scripted generator, where a roll below
// the chance strikes, so a fallback of 0 brings on what the fixture's 0.999999 holds back.
TEST_F(LifeTest, NonPositiveSpansChangeNothing) {
  add("ladybug", Stage::adult, 1, 50, 50, 99.9);
  const Json before = to_json(gs->data);
  const int64_t version = gs->smudge_version;
  // NaN compares false with every number, so a test for dt <= 0 alone would let it through. The
  // adult at growth 99.9 is so close to laying that even a short step would show in the snapshot.
  for (double dt : {0.0, -5.0, std::nan("")}) {
    gs->simulate(dt);
    EXPECT_EQ(to_json(gs->data), before) << dt;
  }
  EXPECT_EQ(gs->smudge_version, version);
}

// Both eggs need only a moment more, so each hatches inside its span and reaches the listener. The
// limit is inclusive: 120 s leaves pending_life empty, 121 s adds the event there too.
TEST_F(LifeTest, SpansOver120SecondsQueueTheirEvents) {
  const int64_t a = add("ladybug", Stage::egg, 1, 100, 100, 99.99);
  gs->simulate(120.0);
  ASSERT_EQ(count("stage"), 1);
  EXPECT_EQ(events[0].bug.id, a);
  EXPECT_TRUE(gs->pending_life.empty());

  const int64_t b = add("ladybug", Stage::egg, 1, 100, 100, 99.99);
  gs->simulate(121.0);
  ASSERT_EQ(count("stage"), 2);
  ASSERT_EQ(gs->pending_life.size(), 1u);
  EXPECT_EQ(gs->pending_life[0].kind, "stage");
  EXPECT_EQ(gs->pending_life[0].bug.id, b);
  EXPECT_EQ(gs->pending_life[0].info["from"], "egg");
}

// Without the tank, hunger, mood, growth and climate stand still, yet cultures grow, glass smudges
// and dirt gathers at the plain rate: 600 / 18 = 33.3 points.
TEST_F(LifeTest, CreaturesWaitUntilTheSetUpIsBought) {
  gs->data.setup.tank = false;
  const int64_t adult = add("ladybug", Stage::adult, 1, 50, 50, 10);
  const int64_t egg = add("ant", Stage::egg, 1, 100, 100, 10);
  const double aphids = gs->data.cultures["aphids"].pop;
  const double humid = tank().humid;

  gs->simulate(600.0);

  EXPECT_EQ(bug(adult)->hunger, 50);
  EXPECT_EQ(bug(adult)->happy, 50);
  EXPECT_EQ(bug(adult)->growth, 10);
  EXPECT_EQ(bug(egg)->growth, 10);
  EXPECT_EQ(tank().humid, humid);  // no climate either
  EXPECT_GT(gs->data.cultures["aphids"].pop, aphids);
  EXPECT_NEAR(tank().clean, 100.0 - 600.0 / 18.0, 1e-9);
  EXPECT_LT(tank().glass, 100.0);
  EXPECT_TRUE(events.empty());
}

TEST_F(LifeTest, EggsHatchFasterInComfort) {
  struct Case {
    const char* type;
    const char* kind;
    int heat;
    double comfort;
    int still_egg_at;  // seconds
    Stage hatched;
  };
  // A common egg takes 300 s at full comfort and 300 / 0.35 = 857 s at none.
  const Case cases[] = {
      {"ladybug", "insect", 0, 1.0, 299, Stage::larva},
      {"snail", "vivarium", 2, 0.0, 856, Stage::nymph},
  };
  // Comfort scales the rate between 0.35 and 1. The two runs bracket the moment of hatching: the
  // ladybug is an egg at 299 s and hatched by 301, the snail at 856 and 858, around 857.1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    gs->data.bugs.clear();
    const int64_t tid = std::string(c.kind) == "insect" ? 1 : add_tank(c.kind);
    tank(tid).heat = c.heat;
    const int64_t id = add(c.type, Stage::egg, tid);
    EXPECT_NEAR(gs->comfort(*bug(id)), c.comfort, 1e-9);
    frames(c.still_egg_at);
    EXPECT_EQ(bug(id)->stage, Stage::egg);
    frames(2);
    EXPECT_EQ(bug(id)->stage, c.hatched);
    EXPECT_EQ(bug(id)->growth, 0.0);
  }
}

TEST_F(LifeTest, EveryListenerSeesTheRecordOfTheEvent) {
  const int64_t first = add("ladybug", Stage::egg, 1, 100, 100, 99.99);
  // The ant sits behind the egg in the list. If listeners got a reference into that list, the
  // erase would move the ant into the freed slot and the second listener would report the wrong
  // id.
  add("ant", Stage::adult, 1, 30, 30);
  // The first listener sells the creature at once; the next must still see it.
  gs->life_event.connect(nullptr, [&](const std::string&, const Bug& b, const Json&) {
    std::erase_if(gs->data.bugs, [&](const Bug& o) { return o.id == b.id; });
  });
  std::vector<int64_t> seen;
  gs->life_event.connect(
      nullptr, [&](const std::string&, const Bug& b, const Json&) { seen.push_back(b.id); });
  gs->simulate(1.0);
  EXPECT_EQ(seen, std::vector<int64_t>{first});
  EXPECT_EQ(bug(first), nullptr);
}

// A pupa that turns adult gets 75 for both values here, up from 20. An egg that hatches gets
// satiety 55, and its happiness is raised only if it is below 60, so 80 stays.
TEST_F(LifeTest, StageAdvancesSetTheNewStageValues) {
  const int64_t larva = add("ladybug", Stage::pupa, 1, 20, 20, 99.99);
  const int64_t nymph = add("grasshopper", Stage::egg, 1, 20, 80, 99.99);
  gs->data.found["ladybug"].stages = {Stage::adult};
  gs->simulate(1.0);

  EXPECT_EQ(bug(larva)->stage, Stage::adult);
  EXPECT_EQ(bug(larva)->hunger, 75);
  EXPECT_EQ(bug(larva)->happy, 75);
  EXPECT_EQ(gs->data.found["ladybug"].bred, 1);
  EXPECT_EQ(bug(nymph)->stage, Stage::nymph);
  EXPECT_EQ(bug(nymph)->hunger, 55);
  EXPECT_EQ(bug(nymph)->happy, 80);  // at least 60, never lowered

  // A newly seen young stage pays its rarity's reward; adults pay nothing.
  ASSERT_EQ(count("stage"), 2);
  EXPECT_EQ(events[0].info["from"], "pupa");
  EXPECT_EQ(events[0].info["reward"], 0);
  EXPECT_EQ(events[1].info["reward"], 15);
  EXPECT_EQ(gs->data.coins, 15);
  EXPECT_TRUE(gs->stage_seen("grasshopper", Stage::nymph));
  EXPECT_FALSE(gs->stage_seen("grasshopper", Stage::egg));
}

TEST_F(LifeTest, RaisingABredMorphRecordsItOnce) {
  gs->data.found["ladybug"].stages = {Stage::adult};
  for (int i = 0; i < 2; ++i) {
    const int64_t id = add("ladybug", Stage::pupa, 1, 100, 100, 99.99);
    bug(id)->bred = true;
    bug(id)->morph = "yellow";
  }
  gs->simulate(1.0);
  EXPECT_EQ(gs->data.found["ladybug"].bred, 2);
  EXPECT_EQ(gs->data.found["ladybug"].morphs, std::vector<std::string>{"yellow"});
  const auto raised = usage.named("raised_adult");
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0]["type"], "ladybug");
  EXPECT_EQ(raised[0]["offline"], false);
  EXPECT_EQ(moments.moments, (std::vector<std::string>{"raised", "raised"}));
}

TEST_F(LifeTest, NoEggWhileTheTerrariumIsFullOrOverfull) {
  for (int extra : {5, 6}) {  // exactly at capacity 6, and one over it
    SCOPED_TRACE(extra);
    gs->data.bugs.clear();
    events.clear();
    const int64_t parent = add("ladybug", Stage::adult, 1, 100, 100, 100);
    std::vector<int64_t> others;
    for (int i = 0; i < extra; ++i) others.push_back(add("ant", Stage::adult, 1, 30, 30));

    frames(3);
    EXPECT_EQ(count("laid"), 0);
    // Growth waits at 100 while there is no room, so the egg is delayed, not lost.
    EXPECT_EQ(bug(parent)->growth, 100.0);

    // Free places until there is room for one: the egg comes at the next frame.
    while (gs->bugs_in(1).size() >= 6) {
      // Each move goes to a new tank, so the target has room. One move is enough with five ants,
      // two with six; the parent stays behind and lays once the count is down to five.
      ASSERT_TRUE(gs->move_bug(others.back(), add_tank("insect")));
      others.pop_back();
    }
    frames(1);
    EXPECT_EQ(count("laid"), 1);
    EXPECT_LT(bug(parent)->growth, 1.0);
  }
}

// The full adult time is 1200 s, so the first egg is due at 300 s. 299 frames stay short of it,
// and 301 pass it even if rounding in the sums costs a frame.
TEST_F(LifeTest, TheFirstEggComesFourTimesFaster) {
  const int64_t parent = add("ladybug", Stage::adult);
  frames(299);  // 1200 s / 4
  EXPECT_EQ(count("laid"), 0);
  frames(2);
  ASSERT_EQ(count("laid"), 1);

  const Bug& egg = events.back().bug;
  EXPECT_EQ(egg.stage, Stage::egg);
  EXPECT_EQ(egg.type, "ladybug");
  EXPECT_EQ(egg.terrarium, 1);
  EXPECT_TRUE(egg.bred);
  EXPECT_EQ(egg.parent, parent);
  EXPECT_EQ(egg.hunger, 100.0);
  EXPECT_EQ(egg.caught_at, clock.t);
  EXPECT_NE(bug(egg.id), nullptr);
  EXPECT_EQ(events.back().info["parent"], parent);
  EXPECT_EQ(events.back().info["reward"], 15);
  EXPECT_EQ(gs->data.coins, 15);
  EXPECT_EQ(moments.moments, std::vector<std::string>{"first_egg"});
  auto laid = usage.named("egg_laid");
  ASSERT_EQ(laid.size(), 1u);
  EXPECT_EQ(laid[0]["first"], true);
  EXPECT_EQ(laid[0]["offline"], false);

  // From now on an egg takes the whole adult stage time, and pays nothing new.
  for (int s = 0; s < 1198; s += 100) {
    // Satiety is put back to 100 before each chunk so that a long run without food does not enter
    // the timing. The last chunk is 98 frames, 1198 in all, just under the 1200 s.
    bug(parent)->hunger = 100;
    frames(std::min(100, 1198 - s));
  }
  EXPECT_EQ(count("laid"), 1);
  bug(parent)->hunger = 100;
  frames(3);
  ASSERT_EQ(count("laid"), 2);
  laid = usage.named("egg_laid");
  EXPECT_EQ(laid[1]["first"], false);
  EXPECT_EQ(last("laid").info["reward"], 0);
  EXPECT_EQ(moments.moments.size(), 1u);
}

TEST_F(LifeTest, EggsCarryTheMorphByChance) {
  const int64_t parent = add("ladybug", Stage::adult, 1, 100, 100, 100);
  // The chance is 0.06 and the roll must be below it: 0.0599 gives the yellow morph, 0.06 itself
  // does not. Growth goes back to 100 so that the second egg comes at the next step.
  rng.floats = {0.0599};
  gs->simulate(1.0);
  bug(parent)->growth = 100;
  rng.floats = {0.06};
  gs->simulate(1.0);
  ASSERT_EQ(count("laid"), 2);
  EXPECT_EQ(events[0].bug.morph, "yellow");
  EXPECT_EQ(events[1].bug.morph, "");
}

TEST_F(LifeTest, HappinessFollowsItsTarget) {
  // Clean tank, full comfort: target = 0.45 x satiety + 0.25 x 100 + 30.
  const int64_t low = add("ladybug", Stage::adult, 1, 80, 10, 0);
  const int64_t high = add("ladybug", Stage::adult, 1, 80, 100, 0);
  const int64_t ill = add("ladybug", Stage::adult, 1, 80, 100, 0);
  bug(ill)->ail = Ailment::mould;
  // Satiety near 80 gives a target of about 36 + 25 + 30 = 91. That lies between 10 and 100, so
  // one healthy creature climbs and the other sinks, each by 0.5 x 10 = 5.
  gs->simulate(10.0);
  const double satiety = 80 - 10 * GameState::HUNGER_DECAY;
  EXPECT_NEAR(bug(low)->hunger, satiety, 1e-9);
  EXPECT_NEAR(bug(low)->happy, 15.0, 1e-9);   // up 0.5 a second
  EXPECT_NEAR(bug(high)->happy, 95.0, 1e-9);  // down 0.5 a second
  EXPECT_NEAR(bug(ill)->happy, 85.0, 1e-9);   // an ill one falls 1.5 a second, toward 40
  EXPECT_EQ(bug(ill)->growth, 0.0);
  // At 1.5 a second the ill one would lose 90 points in this minute; it stops at its target of 40.
  gs->simulate(60.0);
  EXPECT_NEAR(bug(ill)->happy, 40.0, 1e-9);
}

// ---- predators ----

TEST_F(LifeTest, AnEatenPredatorHuntsNoMore) {
  rng.fallback = 0.0;  // every hunt succeeds
  const int64_t viv = add_tank("vivarium");
  // Creatures act in list order. The snake goes first and eats the lizard, which is just as
  // hungry; the step must then not give the removed creature its turn, or the ant would be taken
  // too.
  const int64_t snake = add("snake", Stage::adult, viv, 0, 50);
  const int64_t lizard = add("lizard", Stage::adult, viv, 0, 50);
  const int64_t ant = add("ant", Stage::adult, viv, 90, 50);
  bool gone_when_told = false;
  gs->life_event.connect(nullptr, [&](std::string kind, Bug b, Json) {
    if (kind == "eaten") gone_when_told = gs->_find_bug(b.id) == nullptr;
  });

  gs->simulate(1.0);

  ASSERT_EQ(count("eaten"), 1);
  EXPECT_EQ(events[0].bug.id, lizard);
  EXPECT_EQ(events[0].bug.type, "lizard");
  EXPECT_EQ(events[0].info["predator"], snake);
  EXPECT_EQ(events[0].info["ptype"], "snake");
  EXPECT_TRUE(gone_when_told);
  EXPECT_EQ(bug(lizard), nullptr);
  EXPECT_NE(bug(ant), nullptr);  // the lizard was eaten before its turn
  EXPECT_EQ(bug(snake)->hunger, 45.0);
  EXPECT_NEAR(bug(snake)->happy, 55.5, 1e-9);  // half a point toward its target, then 5
}

// Hunting needs an adult hunter that is hungry enough (50 is too full, 44 is not), prey of another
// kind, and a stage that can be taken: eggs and pupae are spared, larvae and nymphs are not. With
// the fallback at 0 these rules decide, not luck.
TEST_F(LifeTest, WhatAPredatorCanTake) {
  rng.fallback = 0.0;
  struct Case {
    const char* predator;
    Stage predator_stage;
    double satiety;
    const char* prey;
    Stage prey_stage;
    bool eaten;
  };
  const Case cases[] = {
      {"lizard", Stage::adult, 0, "ladybug", Stage::egg, false},
      {"lizard", Stage::adult, 0, "ladybug", Stage::pupa, false},
      {"lizard", Stage::adult, 0, "ladybug", Stage::larva, true},
      {"lizard", Stage::adult, 0, "grasshopper", Stage::nymph, true},
      {"mantis", Stage::adult, 50, "butterfly", Stage::adult, false},  // not hungry enough
      {"mantis", Stage::adult, 44, "butterfly", Stage::adult, true},
      {"mantis", Stage::nymph, 0, "butterfly", Stage::adult, false},  // only adults hunt
      {"lizard", Stage::adult, 0, "lizard", Stage::adult, false},     // never its own kind
      {"ant", Stage::adult, 0, "ladybug", Stage::adult, false},       // not a hunter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.predator) + " on " + c.prey + " " +
                 std::string(name_of(c.prey_stage)));
    gs->data.bugs.clear();
    add(c.predator, c.predator_stage, 1, c.satiety, 50);
    const int64_t prey = add(c.prey, c.prey_stage, 1, 90, 50);
    gs->simulate(1.0);
    EXPECT_EQ(bug(prey) == nullptr, c.eaten);
  }
}

TEST_F(LifeTest, HuntsAreRareAtTheirStatedRate) {
  // A starving snake beside a lizard kills with chance 1/600 per second: a roll of
  // 0.0016 strikes in a one-second frame, 0.0017 does not.
  const int64_t viv = add_tank("vivarium");
  add("snake", Stage::adult, viv, 0, 50);
  const int64_t lizard = add("lizard", Stage::adult, viv, 90, 50);
  // The lizard at satiety 90 does not hunt, so the scripted number goes to the snake. 1/600 is
  // 0.001667, which lies between the two rolls.
  rng.floats = {0.0017};
  gs->simulate(1.0);
  EXPECT_NE(bug(lizard), nullptr);
  bug(1)->hunger = 0;
  rng.floats = {0.0016};
  gs->simulate(1.0);
  EXPECT_EQ(bug(lizard), nullptr);
}

// Both lists name types, not creatures: two snakes give one entry, and so do two lizards. A snake
// is no threat to another snake, and a default Bug yields empty lists.
TEST_F(LifeTest, ThreatsAndPrey) {
  const int64_t viv = add_tank("vivarium");
  const int64_t snake = add("snake", Stage::adult, viv);
  const int64_t lizard = add("lizard", Stage::adult, viv);
  add("snake", Stage::adult, viv);
  const int64_t young = add("lizard", Stage::nymph, viv);
  add("snake", Stage::egg, 1);  // another terrarium

  EXPECT_EQ(gs->threats(*bug(lizard)), std::vector<std::string>{"snake"});
  EXPECT_TRUE(gs->threats(*bug(snake)).empty());
  EXPECT_EQ(gs->prey_near(*bug(snake)), std::vector<std::string>{"lizard"});
  EXPECT_TRUE(gs->prey_near(*bug(lizard)).empty());  // a lizard eats insects only
  EXPECT_TRUE(gs->prey_near(*bug(young)).empty());
  EXPECT_EQ(gs->prey_near(Bug{}), std::vector<std::string>{});
  EXPECT_EQ(gs->threats(Bug{}), std::vector<std::string>{});
}

// ---- ailments ----

TEST_F(LifeTest, AFilthyTankBringsMitesAfterTenMinutes) {
  rng.fallback = 0.0;  // the chance strikes as soon as the cause is there
  tank().clean = 0;
  ASSERT_TRUE(gs->set_glass(1, 0));
  const int64_t id = add("ladybug", Stage::adult, 1, 100, 100);
  std::vector<std::pair<std::string, bool>> changes;
  gs->ailment_changed.connect(
      nullptr, [&](Bug, std::string ail, bool cured) { changes.emplace_back(ail, cured); });
  tank().drops = true;

  // The dirty timer has to pass 600 s, not just reach it: 600 frames leave the creature well
  // although the chance would strike, and one more makes it ill.
  frames(600);
  EXPECT_EQ(bug(id)->ail, Ailment::none);
  EXPECT_NEAR(tank().bad.dirty, 600.0, 1e-6);
  EXPECT_FALSE(tank().drops);  // no mites yet, so the drops were cleared
  tank().drops = true;
  const int64_t egg = add("ladybug", Stage::egg, 1);
  frames(1);
  EXPECT_EQ(bug(id)->ail, Ailment::mites);
  EXPECT_EQ(bug(egg)->ail, Ailment::none);  // eggs never fall ill
  EXPECT_FALSE(tank().drops);               // falling ill in this pass does not keep the drops
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(std::string("mites"), false));
}

TEST_F(LifeTest, DampAirBringsMouldAndDryAirMakesReptilesShed) {
  rng.fallback = 0.0;
  const int64_t viv = add_tank("vivarium");
  const int64_t bug_id = add("ladybug", Stage::adult, 1);
  const int64_t lizard = add("lizard", Stage::adult, viv);
  const int64_t young = add("lizard", Stage::nymph, viv);
  for (int s = 0; s < 601; ++s) {
    // Humidity is set again before each step because simulate pulls it back toward the tank's own
    // level. s starts at 0, so 599 is the 600th step, the last one without illness.
    tank(1).humid = 100;   // held above 88
    tank(viv).humid = 20;  // held below 35
    gs->simulate(1.0);
    if (s == 599) {
      EXPECT_EQ(bug(bug_id)->ail, Ailment::none);
      EXPECT_EQ(bug(lizard)->ail, Ailment::none);
    }
  }
  EXPECT_EQ(bug(bug_id)->ail, Ailment::mould);
  EXPECT_EQ(bug(lizard)->ail, Ailment::shed);
  EXPECT_EQ(bug(young)->ail, Ailment::none);  // only adults shed
}

// Each case runs 60 good seconds, a bad one, then 119 and one more. If the bad second did not put
// ail_cure back to zero, the cure would come about 60 s into the second stretch.
TEST_F(LifeTest, CuresHoldForTwoMinutesWithoutABreak) {
  struct Case {
    const char* type;
    Ailment ail;
    double humid;  // a humidity that cures
    double lapse;  // a humidity that breaks the cure for a moment
    bool drops;
  };
  const Case cases[] = {
      {"ladybug", Ailment::mould, 60, 72, false},
      {"ladybug", Ailment::mites, 60, 60, true},  // the lapse: drops taken away
      {"lizard", Ailment::shed, 60, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AilmentName(c.ail).name());
    gs->data.bugs.clear();
    tank().clean = 100;
    ASSERT_TRUE(gs->set_glass(1, 100));
    const int64_t id = add(c.type, Stage::adult, 1);
    bug(id)->ail = c.ail;
    tank().drops = c.drops;

    tank().humid = c.humid;
    frames(60);
    // A moment of the wrong condition starts the count again.
    tank().humid = c.lapse;
    if (c.drops) tank().drops = false;
    frames(1);
    EXPECT_EQ(bug(id)->ail_cure, 0.0);
    tank().humid = c.humid;
    tank().drops = c.drops;
    frames(119);
    EXPECT_EQ(bug(id)->ail, c.ail);
    frames(1);
    EXPECT_EQ(bug(id)->ail, Ailment::none);
    EXPECT_EQ(bug(id)->ail_cure, 0.0);
    EXPECT_EQ(gs->ailment_hint(*bug(id)), "");
  }
}

TEST_F(LifeTest, IllnessAndCureSaveAtOnceOnlyInALiveSpan) {
  rng.fallback = 0.0;  // an onset strikes at its first chance
  struct Case {
    Ailment ail_before;  // none falls ill with mites, mould is cured
    double dt;
    int saves;
  };
  const Case cases[] = {{Ailment::none, 1.0, 1},
                        {Ailment::none, 180.0, 0},
                        {Ailment::mould, 1.0, 1},
                        {Ailment::mould, 180.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(AilmentName(c.ail_before).name() + " over " + std::to_string(c.dt));
    gs->data.bugs.clear();
    const int64_t id = add("ladybug", Stage::adult, 1, 100, 100);
    const bool ill = c.ail_before == Ailment::mould;
    bug(id)->ail = c.ail_before;
    // With 119.5 s already counted, the 120 s cure ends within the first second, and 700 s of dirt
    // is past the 600 s that mites need. Both changes therefore happen in the 1 s span as well as
    // in the 180 s one, and only the saving differs.
    bug(id)->ail_cure = ill ? 119.5 : 0.0;
    tank().clean = ill ? 100 : 0;
    ASSERT_TRUE(gs->set_glass(1, ill ? 100 : 0));
    tank().humid = 60;
    tank().bad = BadTimers{};
    tank().bad.dirty = ill ? 0 : 700;
    saves.writes = 0;

    gs->simulate(c.dt);

    EXPECT_EQ(bug(id)->ail, ill ? Ailment::none : Ailment::mites);
    // Illness is announced through ailment_changed, not life_event, so nothing is captured here.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(saves.writes, c.saves);
  }
}

TEST_F(LifeTest, AilmentHints) {
  Bug b;
  b.terrarium = 1;
  EXPECT_EQ(gs->ailment_hint(b), "");
  b.ail = Ailment::mites;
  EXPECT_EQ(gs->ailment_hint(b), "ail_mites_drops");
  tank().drops = true;
  EXPECT_EQ(gs->ailment_hint(b), "ail_mites_fix");
  b.ail = Ailment::mould;
  EXPECT_EQ(gs->ailment_hint(b), "ail_mould_fix");
  b.ail = Ailment::shed;
  EXPECT_EQ(gs->ailment_hint(b), "ail_shed_fix");
}

// ---- catch-up ----

TEST_F(LifeTest, ACatchUpSavesOnceAtTheEnd) {
  // Eggs, then their hatching: many life events in one span.
  for (int i = 0; i < 3; ++i) add("ladybug", Stage::adult, 1, 100, 100, 90);
  // At growth 90 the first egg is about 30 s away, and an egg hatches in 300 s at full comfort, so
  // an hour has time for both. Each event goes to the listener and to pending_life, hence the
  // equal sizes, but the state is written once, not once per event.
  gs->simulate(3600.0);
  EXPECT_GE(count("laid"), 1);
  EXPECT_GE(events.size(), 2u);
  EXPECT_EQ(gs->pending_life.size(), events.size());
  EXPECT_EQ(saves.writes, 1);
}

TEST_F(LifeTest, CatchUpIsCappedAtEightHours) {
  // An unfed cricket culture dies off by a known share per 60 s step.
  gs->data.cultures["crickets"] = Culture{40.0, 0.0, Json()};
  // Ten hours would be 600 steps of 60 s; the cap leaves 8 x 60 = 480. The culture shrinks by 0.24
  // % a step, from 40 to about 12.6, and would be lower still after 600.
  gs->catch_up(10 * 3600.0);
  const double expected = 40.0 * std::pow(1.0 - GameState::CULTURE_DIEOFF * 60.0, 480);
  EXPECT_NEAR(gs->data.cultures["crickets"].pop, expected, 1e-9);

  gs->catch_up(-5.0);
  EXPECT_NEAR(gs->data.cultures["crickets"].pop, expected, 1e-9);
}

TEST_F(LifeTest, LoadingCatchesUpOnTheTimeAway) {
  for (int i = 0; i < 3; ++i) add("ladybug", Stage::adult, 1, 100, 100, 90);
  ASSERT_TRUE(gs->save());
  clock.t += 3600.0;
  saves.writes = 0;

  // The second game uses the same seams, so it reads the folder the first one saved to and sees
  // the clock an hour later. The listener is connected before load_game because the events are
  // sent during the load.
  GameState later(seams);
  std::vector<std::string> kinds;
  later.life_event.connect(
      nullptr, [&](const std::string& kind, const Bug&, const Json&) { kinds.push_back(kind); });
  later.load_game();

  ASSERT_FALSE(kinds.empty());
  ASSERT_EQ(later.pending_life.size(), kinds.size());
  EXPECT_EQ(later.pending_life[0].kind, "laid");
  EXPECT_GT(later.data.bugs.size(), 3u);
  // One save, after the whole hour was simulated.
  EXPECT_EQ(saves.writes, 1);
  // The stamp moves to the present, so the next load does not simulate the same hour again.
  EXPECT_EQ(later.data.last_time, clock.t);
}
