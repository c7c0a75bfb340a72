// Covers services/notify.*: the reminder plan from the game state (which creature, terrarium,
// trap and reward reminders exist and when they are due), the schedule file after every save,
// the permission status, the settings switch and the request, as the phone side reads them.
#include "services/notify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/scene/scene_tree.h"
#include "service_fixture.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

using namespace glim;

namespace {

// TEST_START falls eight hours into the day, so this is midnight and a case can give its clock
// time as plain hours past it.
constexpr double DAY_START = glim_test::TEST_START - 8 * 3600.0;  // 2027-01-15 00:00 UTC

// Fixture that keeps one game state and can swap the Notify behind it. The state only knows the
// relay, so a test can replace the Notify, for instance to go from desktop to phone behaviour,
// without rebuilding the state.
class NotifyTest : public glim_test::ServiceTest {
 protected:
  Loc loc;  // English
  LocTextSource text{loc};
  ReminderRelay relay;
  std::unique_ptr<eng::SceneTree> tree;
  // Owned by the tree, so the pointer is good only until start_notify() or TearDown() drops that
  // tree.
  Notify* notify = nullptr;

  void make_state(Seams seams) override {
    seams.text = &text;
    seams.reminders = &relay;
    glim_test::ServiceTest::make_state(seams);
  }
  // The base must run first: start_notify() dereferences gs and builds its path from dir.
  void SetUp() override {
    glim_test::ServiceTest::SetUp();
    start_notify(false);
  }
  // Taken apart from the outside in: the relay lets go of the Notify, then the tree destroys it,
  // and only then does the base clean up the state that the Notify refers to.
  void TearDown() override {
    relay.attach(nullptr);
    tree.reset();
    glim_test::ServiceTest::TearDown();
  }
  // Replaces the whole tree, which destroys the previous Notify. The relay is detached first so
  // that it does not keep a pointer to the old one, and gets the new one once that exists. The
  // flag picks phone or desktop behaviour; the exchange folder is the same for both.
  void start_notify(bool ios) {
    relay.attach(nullptr);
    tree = std::make_unique<eng::SceneTree>();
    notify = tree->root()->make_child<Notify>(*gs, dir + "/data", ios);
    relay.attach(notify);
  }
  std::string folder() const { return dir + "/data/notify"; }

  // A set-up game: desk and first terrarium bought, no creature yet, the daily reward claimed
  // (so the reward reminder is a day away and stays out of the way of other cases).
  void set_up_game() {
    gs->data.setup.desk = true;
    gs->data.setup.tank = true;
    gs->data.bugs.clear();
    gs->data.traps = Json::array();
    // The claim is stamped with today's day_key(), so a test that moves the clock or the zone has
    // to do it before calling set_up_game().
    gs->data.login = Json::object({{"day", gs->day_key()}, {"claimed", true}, {"streak", 1}});
    // A failed ASSERT leaves only this helper, not the calling test. The check matters because
    // add() takes front() of this list.
    ASSERT_FALSE(gs->data.terrariums.empty());
  }
  // Returns a reference into the bugs vector, which the next add() may invalidate: change the
  // creature at once and do not keep the reference. Ids run 1, 2, 3 from the cleared list, and
  // terrarium 0 means the first one.
  Bug& add(const std::string& type, Stage stage, double hunger, double happy = 60.0,
           int64_t terrarium = 0) {
    Bug b;
    b.id = int64_t(gs->data.bugs.size()) + 1;
    b.type = type;
    b.stage = stage;
    b.hunger = hunger;
    b.happy = happy;
    b.terrarium = terrarium ? terrarium : gs->data.terrariums.front().id;
    gs->data.bugs.push_back(b);
    return gs->data.bugs.back();
  }
  // The pointer leads into the given plan, so the plan must outlive it. That is why the tests hold
  // the plan in a local instead of passing notify->plan() straight in.
  static const Json* item(const Json& plan, const std::string& id) {
    for (const Json& it : plan)
      if (it.value("id", "") == id) return &it;
    return nullptr;
  }
  // The plan has the item with that delay, or (delay < 0) no such item.
  static void expect_delay(const Json& plan, const std::string& id, double delay) {
    const Json* it = item(plan, id);
    if (delay < 0) {
      EXPECT_EQ(it, nullptr) << id << " should not be planned: " << plan.dump();
      return;
    }
    ASSERT_NE(it, nullptr) << id << " is missing: " << plan.dump();
    // A tolerance is used because delays can come from subtracting large clock values. An item
    // without a delay reads as -1 and fails.
    EXPECT_NEAR(it->value("delay", -1.0), delay, 1e-6) << id;
  }
  static std::vector<std::string> ids(const Json& plan) {
    std::vector<std::string> out;
    for (const Json& it : plan) out.push_back(it.value("id", ""));
    return out;
  }
  Json schedule_file() const {
    auto text = eng::read_file(folder() + "/schedule.json");
    return text ? eng::json_parse(*text) : Json();
  }
};

// Both adults at satiety 20 tie for hungriest, so the name in the body shows that the tie goes to
// the one earlier in the list. The ladybug at 90 must not affect the delay.
TEST_F(NotifyTest, HungryReminderNamesTheFirstOfTheHungriestAndWaitsAtLeastAnHour) {
  set_up_game();
  add("ant", Stage::egg, 0.0);  // an egg does not eat: never the hungry one
  add("ladybug", Stage::adult, 20.0);
  add("ant", Stage::adult, 20.0);  // as hungry, but later in the list
  add("ladybug", Stage::adult, 90.0);
  const Json plan = notify->plan();
  const Json* hungry = item(plan, "hungry");
  ASSERT_NE(hungry, nullptr) << plan.dump();
  EXPECT_EQ(hungry->value("delay", 0.0), Notify::MIN_DELAY)
      << "satiety 20 is already hungry: not 0";
  EXPECT_EQ(hungry->value("title", ""), loc.t("n_hungry_t"));
  EXPECT_EQ(hungry->value("body", ""), "Your ladybug is waiting for food. Check your terrarium.");
}

TEST_F(NotifyTest, TerrariumRemindersNeedCreaturesAndWater) {
  struct Case {
    const char* name;
    bool creature;
    double water;
    // Which reminders the plan should hold: "watered" stands for the water reminder, not for a
    // filled dish. A dish already at 0 gets none, while the dirty reminder stays.
    bool dirty, watered;
  };
  const Case cases[] = {
      {"empty terrarium", false, 100.0, false, false},
      {"lived in", true, 100.0, true, true},
      {"dry dish", true, 0.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the creatures on each pass, so the ladybug of one case does not live on in the next.
    set_up_game();
    Terrarium& t = gs->data.terrariums.front();
    t.water = c.water;
    t.clean = 20.0;  // dirtier than DIRTY_AT: still at least 5400 s ahead
    if (c.creature) add("ladybug", Stage::adult, 90.0);
    const Json plan = notify->plan();
    const Json* dirty = item(plan, "dirty");
    const Json* water = item(plan, "water");
    EXPECT_EQ(dirty != nullptr, c.dirty);
    EXPECT_EQ(water != nullptr, c.watered);
    if (dirty) EXPECT_EQ(dirty->value("delay", 0.0), Notify::DIRTY_DELAY);
    if (water) EXPECT_EQ(water->value("delay", 0.0), Notify::MIN_DELAY);
  }
}

TEST_F(NotifyTest, DailyRewardReminderFollowsTheLocalClockAndTheClaim) {
  struct Case {
    const char* name;
    double utc_seconds;  // since 2027-01-15 00:00 UTC
    int64_t zone;        // local offset
    bool claimed;
    double delay;  // < 0: no reminder
  };
  // The delays all aim at 10:00 local time. At 09:00 that is 3600 s away; claimed, it moves a day
  // on to 25 h; at 10:30 the next one is 23.5 h off. At 09:58 the remaining 120 s drop the
  // reminder altogether: it is neither raised to a minimum, as the trap's is, nor moved to
  // tomorrow.
  const Case cases[] = {
      {"09:00 unclaimed", 9 * 3600.0, 0, false, 3600.0},
      {"09:58 unclaimed: two minutes is too soon", 9 * 3600.0 + 58 * 60, 0, false, -1.0},
      {"09:00 claimed: tomorrow", 9 * 3600.0, 0, true, 25 * 3600.0},
      {"10:30 unclaimed: tomorrow", 10.5 * 3600.0, 0, false, 23.5 * 3600.0},
      {"07:00 UTC is 09:00 at UTC+2", 7 * 3600.0, 2 * 3600, false, 3600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clock and zone come before set_up_game(), which records the claim under the day they give.
    clock.t = DAY_START + c.utc_seconds;
    clock.tz = c.zone;
    set_up_game();
    // An empty login record counts as not claimed.
    if (!c.claimed) gs->data.login = Json::object();
    const Json plan = notify->plan();
    expect_delay(plan, "reward", c.delay);
    if (const Json* reward = item(plan, "reward"))
      EXPECT_EQ(reward->value("title", ""), "Your daily reward is ready");
  }
}

TEST_F(NotifyTest, GrowthRemindersFollowTheLifeEta) {
  set_up_game();
  // Ladybug stage times: egg 300 s, larva 600 s, pupa 360 s.
  struct Case {
    const char* name;
    Stage stage;
    double hunger, happy, growth;
    double eta;  // infinity: it will not grow on its own
  };
  const double INF = std::numeric_limits<double>::infinity();
  // Growth is a percentage of the stage: a pupa at 50 has half of its 360 s left, so 180. A larva
  // also needs food and happiness for the whole time: satiety 90 lasts the 600 s, 70 does not, and
  // happiness 30 stops it even at satiety 100.
  const Case cases[] = {
      {"egg grows whatever its satiety", Stage::egg, 0.0, 0.0, 0.0, 300.0},
      {"pupa half grown", Stage::pupa, 0.0, 0.0, 50.0, 180.0},
      {"larva fed long enough", Stage::larva, 90.0, 60.0, 0.0, 600.0},
      {"larva that goes hungry first", Stage::larva, 70.0, 60.0, 0.0, INF},
      {"unhappy larva", Stage::larva, 100.0, 30.0, 0.0, INF},
  };
  for (const Case& c : cases) {
    Bug b;
    b.type = "ladybug";
    b.stage = c.stage;
    b.hunger = c.hunger;
    b.happy = c.happy;
    b.growth = c.growth;
    // Compared exactly, which also works for infinity, where the difference of the two values
    // would be NaN.
    EXPECT_EQ(notify->life_eta(b), c.eta) << c.name;
  }

  add("ladybug", Stage::larva, 100.0, 30.0);  // happiness 30: no grown reminder from it
  add("ladybug", Stage::egg, 0.0);
  Json plan = notify->plan();
  EXPECT_EQ(item(plan, "grown"), nullptr);
  const Json* hatch = item(plan, "hatch");
  ASSERT_NE(hatch, nullptr);
  EXPECT_EQ(hatch->value("delay", 0.0), 300.0);
  EXPECT_EQ(hatch->value("body", ""),
            "A baby ladybug just hatched and is waiting for its first meal.");

  add("ladybug", Stage::larva, 95.0, 60.0);
  // Assigning the new plan leaves the hatch pointer dangling, so each item has to be looked up
  // again from here on.
  plan = notify->plan();
  const Json* grown = item(plan, "grown");
  ASSERT_NE(grown, nullptr);
  // The unhappy larva from before is still in the list. Its infinite time must not hide the 600 s
  // of the one that can grow.
  EXPECT_EQ(grown->value("delay", 0.0), 600.0);
  const std::string pupa = loc.lower(loc.t(BugDB::stage_key("ladybug", Stage::pupa, &text)));
  EXPECT_EQ(grown->value("body", ""),
            "Your ladybug reached a new stage: " + pupa + ". Come and see!");
}

TEST_F(NotifyTest, TrapReminderOnlyWhileNoTrapIsReady) {
  struct Case {
    const char* name;
    std::vector<double> left;  // seconds until each trap is ready
    double delay;              // < 0: no reminder
  };
  const Case cases[] = {
      {"one trap, an hour to go", {3600.0}, 3600.0},
      {"nearly ready: raised to five minutes", {20.0}, Notify::SHORTEST},
      {"a ready trap beside an unready one", {3600.0, 0.0}, -1.0},
      {"no trap", {}, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_up_game();
    int64_t id = 1;
    // The ready time is absolute. A 0 makes it equal to the clock, which already counts as ready
    // and cancels the reminder even though the other trap has an hour to go.
    for (double left : c.left)
      gs->data.traps.push_back(Json::object({{"id", id++}, {"ready", clock.t + left}}));
    expect_delay(notify->plan(), "trap", c.delay);
  }
}

TEST_F(NotifyTest, NoCreatureReminderBeforeSetUpAndNoNumberThatIsNotFinite) {
  set_up_game();
  // Without the terrarium step of the set-up, a hungry adult, an egg and a filthy terrarium must
  // all stay silent. The unclaimed reward at 06:00 still comes through, so the plan is not simply
  // empty.
  gs->data.setup.tank = false;
  add("ladybug", Stage::adult, 10.0);
  add("ladybug", Stage::egg, 50.0);
  gs->data.terrariums.front().clean = 0.0;
  gs->data.login = Json::object();
  clock.t = DAY_START + 6 * 3600.0;
  EXPECT_EQ(ids(notify->plan()), std::vector<std::string>{"reward"});

  // Restores the tank flag and clears the creatures, so that the creature reminders are worked out
  // again, now from broken numbers.
  set_up_game();
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  add("ladybug", Stage::adult, nan);
  add("ladybug", Stage::egg, 50.0).growth = nan;
  gs->data.terrariums.front().water = inf;
  gs->data.traps.push_back(Json::object({{"id", 1}, {"ready", clock.t + 600.0}}));
  notify->write_schedule();
  auto raw = eng::read_file(folder() + "/schedule.json");
  ASSERT_TRUE(raw);
  // JSON has no NaN or infinity and writers often put null instead, so that word is searched for
  // too. The search covers the whole file, so reminder wording containing one of these words would
  // fail it as well.
  for (const char* word : {"nan", "NaN", "inf", "null"})
    EXPECT_EQ(raw->find(word), std::string::npos) << *raw;
  const Json doc = eng::json_parse(*raw);
  ASSERT_TRUE(doc.is_object());
  for (const Json& it : doc["items"])
    EXPECT_TRUE(std::isfinite(it.value("delay", nan))) << it.dump();
}

TEST_F(NotifyTest, ScheduleIsRewrittenAfterEverySaveAndEmptyWhenSwitchedOff) {
  set_up_game();
  // No write_schedule() call here: the save itself has to reach the Notify through the relay.
  ASSERT_TRUE(gs->save());
  ReminderExchange phone(folder());
  EXPECT_TRUE(phone.schedule_enabled());
  EXPECT_EQ(phone.schedule(0.0).size(), 1u) << "the reward reminder";

  add("ladybug", Stage::adult, 50.0);
  ASSERT_TRUE(gs->save());
  std::vector<std::string> seen;
  for (const auto& it : phone.schedule(clock.t)) seen.push_back(it.id);
  // One adult adds hungry, dirty and water ahead of the reward. The comparison fixes the order as
  // well as the set.
  EXPECT_EQ(seen, (std::vector<std::string>{"hungry", "dirty", "water", "reward"}));
  EXPECT_EQ(phone.schedule(clock.t)[0].due, clock.t + Notify::MIN_DELAY);

  notify->set_enabled(false);  // saves
  // The ladybug is still there, so the empty list comes from the switch alone.
  EXPECT_EQ(schedule_file(), eng::json_parse(R"({"enabled":false,"items":[]})"));
  EXPECT_FALSE(notify->enabled());
  // Nothing but the exchange files in the folder: each is written whole, then renamed.
  for (const auto& e : std::filesystem::directory_iterator(folder()))
    EXPECT_EQ(e.path().filename(), "schedule.json");
}

TEST_F(NotifyTest, OffThePhoneTheStatusIsUnsupportedAndNothingIsAsked) {
  // On the phone a catch and an unset notify_asked are enough for should_ask(), so here only the
  // platform can make it false.
  gs->data.total_caught = 3;
  gs->data.notify_asked.reset();
  ASSERT_TRUE(eng::make_dirs(folder()));
  ASSERT_TRUE(eng::write_file_atomic(folder() + "/status.json", R"({"status":"authorized"})"));
  EXPECT_EQ(notify->status(), "unsupported");
  EXPECT_FALSE(notify->should_ask());
  notify->request();
  // The request is recorded as asked even though no request file is left for anyone.
  EXPECT_TRUE(gs->data.notify_asked.value_or(false));
  EXPECT_FALSE(std::filesystem::exists(folder() + "/request"));
  tree->step(5.0);
  EXPECT_EQ(notify->status(), "unsupported") << "the status file is never read";
}

TEST_F(NotifyTest, OnThePhoneTheAskAndTheStatusGoThroughTheFolder) {
  start_notify(true);
  ReminderExchange phone(folder());
  EXPECT_EQ(notify->status(), "undetermined");
  gs->data.total_caught = 0;
  EXPECT_FALSE(notify->should_ask()) << "nothing caught yet";
  gs->data.total_caught = 1;
  EXPECT_TRUE(notify->should_ask());

  // Switching on also makes the request: it leaves the file for the phone side and records the
  // ask, which then turns should_ask() off although a creature has been caught.
  notify->set_enabled(true);
  EXPECT_TRUE(phone.requested());
  EXPECT_TRUE(gs->data.notify_asked.value_or(false));
  EXPECT_FALSE(notify->should_ask());

  ASSERT_TRUE(phone.answer("denied"));
  tree->step(1.0);
  EXPECT_EQ(notify->status(), "undetermined") << "read every 1.5 s";
  // 1.0 s and 0.6 s add up to 1.6 s, just past the 1.5 s interval.
  tree->step(0.6);
  EXPECT_EQ(notify->status(), "denied");

  // Files that say nothing leave the status as it is.
  for (const char* junk : {"", "[]", "{\"state\":\"x\"}", "{\"status\":5}"}) {
    ASSERT_TRUE(eng::write_file_atomic(folder() + "/status.json", junk));
    // Long enough for one more read, so each junk file really is looked at before the status is
    // checked.
    tree->step(1.6);
    EXPECT_EQ(notify->status(), "denied") << junk;
  }
}

}  // namespace
