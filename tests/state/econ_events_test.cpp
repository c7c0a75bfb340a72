// Timed event letters: scheduling, needs, every outcome, payouts and perks.

#include <functional>
#include <set>

#include "econ_fixture.h"
#include "state/events.h"

using namespace glim;

using namespace econ_test;

namespace {

// Drives the event letters through their whole life: check_events schedules and offers them and
// pays what is due, choose_event applies an answer, and perk_bonus reads the lasting effects. All
// of this state lives in the events object of the save data, which the tests also write directly
// to reach a given moment without waiting for it.
class EconEvents : public EconTest {
 public:
  void SetUp() override {
    EconTest::SetUp();
    // No letter is scheduled before the tutorial is done, so the flag is set for all tests. A test
    // that replaces gs with a new game has to set it again if it needs letters.
    gs->data.tutorial_done = true;
  }
  // Opens a letter without looking at its needs or the schedule, so a test can answer one that the
  // current game would not have offered.
  void make_pending(const std::string& id) { gs->data.events["pending"] = id; }
  // Reads through the current gs on each call, so it follows a game replaced by make_game.
  const Json& payouts() { return gs->data.events["payouts"]; }
  // Returns a set so that comparisons do not depend on the order of the event table.
  std::set<std::string> qualifying() {
    std::set<std::string> out;
    for (const EventRecord& e : Events::all())
      if (gs->_event_qualifies(e)) out.insert(e.id);
    return out;
  }
  double culture_pop(const std::string& id) { return gs->data.cultures.at(id).pop; }
};

}  // namespace

TEST_F(EconEvents, Scheduling) {
  auto changed = count(gs->events_changed);
  gs->data.tutorial_done = false;
  gs->check_events();
  // A next time of 0 means that nothing is scheduled yet. The first check after the tutorial turns
  // it into a time 900 seconds ahead.
  EXPECT_DOUBLE_EQ(gs->data.events["next"].get<double>(), 0.0);

  gs->data.tutorial_done = true;
  gs->check_events();
  const double first = clock.t + 900.0;
  EXPECT_DOUBLE_EQ(gs->data.events["next"].get<double>(), first);
  // One second before the time nothing is offered; at exactly 900 seconds the letter comes.
  // Scheduling alone does not fire the signal, which is why the count is 1 after the offer.
  advance(899.0);
  gs->check_events();
  EXPECT_EQ(gs->data.events["pending"], "");
  advance(1.0);
  gs->check_events();
  EXPECT_NE(gs->data.events["pending"], "");
  EXPECT_EQ(changed->n, 1);
  EXPECT_DOUBLE_EQ(gs->data.events["next"].get<double>(), first);  // unchanged until the answer

  // While one waits for an answer no other is offered.
  const Json pending = gs->data.events["pending"];
  advance(100000.0);
  gs->check_events();
  EXPECT_EQ(gs->data.events["pending"], pending);
  EXPECT_EQ(changed->n, 1);
}

// Needs are tested first, then the choice falls among the qualifying letters seen least often.
// With no coins and no creatures three qualify, and once wallet has been seen only the other two
// can be drawn.
TEST_F(EconEvents, NeedsAndLeastSeenPick) {
  gs->data.coins = 0;
  EXPECT_EQ(qualifying(), (std::set<std::string>{"wallet", "aphid_plague", "storm"}));

  gs->data.events["seen"] = Json{{"wallet", 1}};
  gs->data.events["next"] = clock.t;
  std::set<std::string> picked;
  // The scripted integer picks the index among the two remaining letters, so 0 and 1 together must
  // produce both. The next time stays due between the passes, because offering a letter does not
  // move it.
  for (int64_t pick : {0, 1}) {
    gs->data.events["pending"] = "";
    rnd.ints = {pick};
    gs->check_events();
    picked.insert(gs->data.events["pending"].get<std::string>());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"aphid_plague", "storm"}));

  // Richer player: creatures, species and a home with room.
  gs->data.coins = 500;
  for (const char* t : {"ant", "bee", "ladybug"}) {
    put_bug(t);
    // put_bug does not touch the journal, so the species are entered separately for the letters
    // that depend on it.
    gs->data.found[t].n = 1;
  }
  EXPECT_EQ(qualifying(),
            (std::set<std::string>{"loan", "kid_buyer", "school", "storm", "wallet", "club", "flea",
                                   "egg_deal", "aphid_plague", "fair"}));
  // Three more creatures make six, the limit of the terrarium. The egg deal needs a free place and
  // drops out.
  for (int i = 0; i < 3; ++i) put_bug("snail");  // the insect terrarium is full now
  EXPECT_EQ(qualifying().count("egg_deal"), 0u);
}

// Each row answers one letter in a new game with 1000 coins and checks its effects; the steps that
// are the same for all letters are checked once in the loop. Low rolls turn a risky choice bad, as
// with 0.1 for the loan, 0.3 for the storm and 0.34 for the fair. Choices without risk also appear
// with 0.1 to show that they still end well.
TEST_F(EconEvents, EveryOutcome) {
  struct Case {
    const char* event;
    const char* choice;
    double roll;  // the risk draw
    const char* key;
    std::function<void(EconEvents&)> setup;
    std::function<void(EconEvents&, int64_t coins_before)> check;
  };
  auto none = [](EconEvents&) {};
  // The order matters, since the checks find the creatures by index: the ladybug at 0, the
  // butterfly at 1 and the egg at 2.
  auto two_adults = [](EconEvents& t) {
    t.put_bug("ladybug", Stage::adult, 60);                   // sells for 20
    t.put_bug("butterfly", Stage::adult, 90, /*bred=*/true);  // sells for 154
    t.put_bug("butterfly", Stage::egg, 90, true);
  };
  const Case cases[] = {
      {"loan", "yes", 0.5, "ev_loan_yes_ok", none,
       [](EconEvents& t, int64_t c) {
         // The stake of 200 leaves at once, while the repayment waits in the payouts until
         // check_events finds it due.
         EXPECT_EQ(t.gs->data.coins, c - 200);
         ASSERT_EQ(t.payouts().size(), 1u);
         EXPECT_EQ(t.payouts()[0]["coins"], 320);
         EXPECT_DOUBLE_EQ(t.payouts()[0]["at"].get<double>(), t.clock.t + 6 * 3600.0);
         EXPECT_EQ(t.payouts()[0]["key"], "pay_loan");
       }},
      {"loan", "yes", 0.1, "ev_loan_yes_bad", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c - 200);
         ASSERT_EQ(t.payouts().size(), 1u);
         EXPECT_EQ(t.payouts()[0]["coins"], 150);
         EXPECT_DOUBLE_EQ(t.payouts()[0]["at"].get<double>(), t.clock.t + 12 * 3600.0);
         EXPECT_DOUBLE_EQ(t.culture_pop("crickets"), 30.0);  // 15 + 15
       }},
      {"loan", "no", 0.1, "ev_loan_no_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c);
         EXPECT_TRUE(t.payouts().empty());
       }},
      {"kid_buyer", "yes", 0.5, "ev_kid_buyer_yes_ok", two_adults,
       [](EconEvents& t, int64_t c) {
         // The buyer takes the butterfly, the dearer of the two adults, and pays 246 where a
         // normal sale brings 154. It counts as sold in the statistics but sends no bug_sold usage
         // event.
         EXPECT_EQ(t.gs->data.coins, c + 246);
         EXPECT_EQ(t.gs->data.bugs.size(), 2u);
         EXPECT_EQ(t.gs->data.bugs[0].type, "ladybug");
         EXPECT_EQ(t.gs->stat_count("sold"), 1);
         EXPECT_EQ(t.usage.count("bug_sold"), 0);
       }},
      {"kid_buyer", "no", 0.5, "ev_kid_buyer_no_ok", two_adults,
       [](EconEvents& t, int64_t) {
         EXPECT_DOUBLE_EQ(t.gs->data.bugs[0].happy, 66.0);
         EXPECT_DOUBLE_EQ(t.gs->data.bugs[1].happy, 96.0);
         EXPECT_DOUBLE_EQ(t.gs->data.bugs[2].happy, 90.0);  // eggs feel nothing
       }},
      {"school", "yes", 0.5, "ev_school_yes_ok", two_adults,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c + 180);
         // The visit costs the creatures 15 points of happiness, 60 down to 45, in exchange for
         // the 180 coins.
         EXPECT_DOUBLE_EQ(t.gs->data.bugs[0].happy, 45.0);
       }},
      {"storm", "yes", 0.1, "ev_storm_yes_ok", none,
       [](EconEvents& t, int64_t c) { EXPECT_EQ(t.gs->data.coins, c - 60); }},
      {"storm", "no", 0.6, "ev_storm_no_ok", none,
       [](EconEvents& t, int64_t) {
         for (const auto& [id, cu] : t.gs->data.cultures) EXPECT_DOUBLE_EQ(cu.fed, 100.0) << id;
       }},
      {"storm", "no", 0.3, "ev_storm_no_bad", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c);
         // The bad outcome takes no coins but leaves every culture unfed, where the good one above
         // keeps them all at 100.
         for (const auto& [id, cu] : t.gs->data.cultures) EXPECT_DOUBLE_EQ(cu.fed, 0.0) << id;
       }},
      {"wallet", "yes", 0.5, "ev_wallet_yes_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c);
         ASSERT_EQ(t.payouts().size(), 1u);
         EXPECT_EQ(t.payouts()[0]["coins"], 220);
         EXPECT_DOUBLE_EQ(t.payouts()[0]["at"].get<double>(), t.clock.t + 4 * 3600.0);
       }},
      {"wallet", "no", 0.5, "ev_wallet_no_ok", none,
       [](EconEvents& t, int64_t c) { EXPECT_EQ(t.gs->data.coins, c + 90); }},
      {"club", "yes", 0.5, "ev_club_yes_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c - 250);
         EXPECT_DOUBLE_EQ(t.gs->perk_bonus("club"), 0.25);
         EXPECT_DOUBLE_EQ(t.gs->data.events["perks"]["club"].get<double>(),
                          t.clock.t + 3 * 86400.0);
       }},
      {"club", "no", 0.5, "ev_club_no_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c);
         EXPECT_DOUBLE_EQ(t.gs->perk_bonus("club"), 0.0);
       }},
      {"flea", "yes", 0.5, "ev_flea_yes_ok", none,
       [](EconEvents& t, int64_t c) { EXPECT_EQ(t.gs->data.coins, c + 260); }},
      {"flea", "no", 0.5, "ev_flea_no_ok", none,
       [](EconEvents& t, int64_t) {
         // Turning the flea market down is not empty-handed: it starts the jar perk, which raises
         // sale prices by a fifth for five days.
         EXPECT_DOUBLE_EQ(t.gs->perk_bonus("jar"), 0.2);
         EXPECT_DOUBLE_EQ(t.gs->data.events["perks"]["jar"].get<double>(), t.clock.t + 5 * 86400.0);
       }},
      {"egg_deal", "yes", 0.5, "ev_egg_deal_yes_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c - 400 + 40);  // the first mantis egg seen pays 40
         ASSERT_EQ(t.gs->data.bugs.size(), 1u);
         const Bug& egg = t.gs->data.bugs[0];
         EXPECT_EQ(egg.type, "mantis");
         EXPECT_EQ(egg.stage, Stage::egg);
         EXPECT_EQ(egg.terrarium, 1);
         EXPECT_DOUBLE_EQ(egg.hunger, 100.0);
         EXPECT_FALSE(egg.bred);
         // A bought egg is not a catch. It lands in the journal with its stage reward, yet the
         // catch total and the species count stay at 0.
         EXPECT_EQ(t.gs->data.total_caught, 0);
         EXPECT_EQ(t.gs->data.found.at("mantis").n, 0);
       }},
      {"egg_deal", "no", 0.5, "ev_egg_deal_no_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c);
         EXPECT_TRUE(t.gs->data.bugs.empty());
       }},
      {"aphid_plague", "yes", 0.5, "ev_aphid_plague_yes_ok", two_adults,
       [](EconEvents& t, int64_t) {
         EXPECT_DOUBLE_EQ(t.culture_pop("aphids"), 100.0);  // 40 + 60
         EXPECT_DOUBLE_EQ(t.gs->data.bugs[0].happy, 56.0);
       }},
      {"aphid_plague", "no", 0.5, "ev_aphid_plague_no_ok", none,
       [](EconEvents& t, int64_t c) { EXPECT_EQ(t.gs->data.coins, c + 40); }},
      {"fair", "yes", 0.5, "ev_fair_yes_ok", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c - 100);
         ASSERT_EQ(t.payouts().size(), 1u);
         EXPECT_EQ(t.payouts()[0]["coins"], 300);
         EXPECT_DOUBLE_EQ(t.payouts()[0]["at"].get<double>(), t.clock.t + 3 * 3600.0);
       }},
      {"fair", "yes", 0.34, "ev_fair_yes_bad", none,
       [](EconEvents& t, int64_t c) {
         EXPECT_EQ(t.gs->data.coins, c - 100);
         ASSERT_EQ(t.payouts().size(), 1u);
         EXPECT_EQ(t.payouts()[0]["coins"], 60);
       }},
      {"fair", "no", 0.1, "ev_fair_no_ok", none,
       [](EconEvents& t, int64_t c) { EXPECT_EQ(t.gs->data.coins, c); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.choice + " roll " + std::to_string(c.roll));
    // A new game keeps payouts, perks and statistics of one row from reaching the next. The usage
    // log belongs to the fixture and outlives the game, so it is cleared separately.
    gs = make_game();
    gs->data.tutorial_done = true;
    gs->data.coins = 1000;
    usage.events.clear();
    c.setup(*this);
    make_pending(c.event);
    // Taken after the setup, so the differences in the checks come from the answer alone.
    const int64_t before = gs->data.coins;
    rnd.floats = {c.roll, 0.5};  // risk draw (only for risky choices), then the delay
    const auto out = gs->choose_event(c.choice);
    EXPECT_EQ(out.key, c.key);
    EXPECT_EQ(out.bad, std::string(c.key).ends_with("_bad"));
    c.check(*this, before);
    // These hold for every answer, good or bad: the letter is closed, counted as seen and added to
    // the statistics.
    EXPECT_EQ(gs->data.events["pending"], "");
    EXPECT_EQ(gs->data.events["seen"][c.event], 1);
    EXPECT_EQ(gs->stat_count("events"), 1);
    // A choice without risk uses only one of the two scripted numbers, so the other is dropped
    // here.
    rnd.floats.clear();
  }
}

TEST_F(EconEvents, AnswerSchedulesTheNextLetter) {
  auto changed = count(gs->events_changed);
  make_pending("wallet");
  // This answer carries no risk, so the single number goes to the delay: 1800 + 0.25 * 1800 = 2250
  // seconds until the next letter.
  rnd.floats = {0.25};
  gs->choose_event("no");
  EXPECT_DOUBLE_EQ(gs->data.events["next"].get<double>(), clock.t + 1800.0 + 0.25 * 1800.0);
  EXPECT_EQ(changed->n, 1);
}

TEST_F(EconEvents, RefusedAnswersChangeNothing) {
  EXPECT_TRUE(gs->choose_event("yes").empty());  // nothing pending

  make_pending("loan");
  gs->data.coins = 199;
  // A copy of the whole events object shows that a refusal leaves the open letter, the schedule
  // and the seen counts as they were.
  const Json before = gs->data.events;
  EXPECT_TRUE(gs->choose_event("yes").empty());  // costs 200
  EXPECT_TRUE(gs->choose_event("maybe").empty());
  EXPECT_EQ(gs->data.coins, 199);
  EXPECT_EQ(gs->data.events, before);
  EXPECT_EQ(gs->stat_count("events"), 0);
}

TEST_F(EconEvents, EggDealWithoutRoomIsRefused) {
  for (int i = 0; i < 6; ++i)
    put_bug("ant");  // the insect terrarium filled up after the letter came
  gs->data.coins = 1000;
  make_pending("egg_deal");
  // Room is tested again when the answer is given, before the price is taken, since the terrarium
  // can fill up while the letter waits.
  EXPECT_TRUE(gs->choose_event("yes").empty());
  EXPECT_EQ(gs->data.coins, 1000);
  EXPECT_EQ(gs->data.bugs.size(), 6u);
  EXPECT_EQ(gs->data.events["pending"], "egg_deal");  // the letter stays open
  EXPECT_EQ(gs->choose_event("no").key, "ev_egg_deal_no_ok");
}

// A second membership is added to the end of the first and not to the present. Counted from the
// second answer it would end at day 4; here it ends at day 6.
TEST_F(EconEvents, ClubPerkExtendsFromItsOwnEnd) {
  for (int i = 0; i < 2; ++i) {
    // The coins are refilled each time so that the price of the club never causes a refusal.
    gs->data.coins = 1000;
    make_pending("club");
    gs->choose_event("yes");
    advance(86400.0);
  }
  // Answered at t0 and t0 + 1 day: 3 + 3 days from t0.
  const double t0 = clock.t - 2 * 86400.0;
  EXPECT_DOUBLE_EQ(gs->data.events["perks"]["club"].get<double>(), t0 + 6 * 86400.0);
}

TEST_F(EconEvents, PerkRunsOutOnTheWallClock) {
  gs->data.events["perks"] = Json{{"jar", clock.t + 10.0}, {"odd", clock.t + 100.0}};
  EXPECT_DOUBLE_EQ(gs->perk_bonus("jar"), 0.2);
  // The odd perk is still running, but an id without a known bonus adds nothing.
  EXPECT_DOUBLE_EQ(gs->perk_bonus("odd"), 0.0);
  // The end time itself is already outside the perk: at exactly 10 seconds the bonus is gone.
  advance(10.0);
  EXPECT_DOUBLE_EQ(gs->perk_bonus("jar"), 0.0);
  // Ended while the game was closed: a model loaded later sees no bonus either.
  auto later = make_game();
  later->data.events = gs->data.events;
  EXPECT_DOUBLE_EQ(later->perk_bonus("jar"), 0.0);
}

TEST_F(EconEvents, PayoutsInOrderWithTheirMessages) {
  std::vector<std::string> news;
  gs->event_news.connect(nullptr, [&](const std::string& s) { news.push_back(s); });
  gs->data.coins = 0;
  // With the tutorial open no new letter is scheduled, yet payouts that are due must still arrive.
  gs->data.tutorial_done = false;
  gs->data.events["payouts"] = Json::array({
      Json{{"at", clock.t - 5}, {"coins", 220}, {"key", "pay_wallet"}},
      Json{{"at", clock.t + 50}, {"coins", 300}, {"key", "pay_fair"}},
      Json{{"at", clock.t}, {"coins", 320}, {"key", "pay_loan"}},
      Json{{"at", clock.t - 1}, {"coins", 7}},
      Json("broken"),
  });
  // Due entries are paid in list order, not by time, and one due at this very second counts. An
  // entry without a key gets the generic text, and the broken one is dropped without a message.
  // The sum is 220 + 320 + 7 = 547.
  gs->check_events();
  EXPECT_EQ(news,
            (std::vector<std::string>{"The owner sent a reward: +220 coins",
                                      "The neighbour paid back: +320 coins", "+7 coins arrived"}));
  EXPECT_EQ(gs->data.coins, 547);
  ASSERT_EQ(payouts().size(), 1u);
  EXPECT_EQ(payouts()[0]["coins"], 300);
  // Brings the clock exactly to the time of the remaining payout: 547 + 300 = 847.
  advance(50.0);
  gs->check_events();
  EXPECT_EQ(gs->data.coins, 847);
  EXPECT_TRUE(payouts().empty());
}

TEST_F(EconEvents, UnknownPendingIdIsCleared) {
  gs->data.events["pending"] = "meteor_shower";
  gs->data.events["next"] = clock.t - 1.0;
  EXPECT_TRUE(gs->pending_event().empty());
  // Set once more so that check_events meets the unknown id itself, whatever pending_event did
  // with it.
  gs->data.events["pending"] = "meteor_shower";
  // The schedule is already due, so the same call drops the unknown id and offers a letter from
  // the table.
  gs->check_events();
  const std::string now_pending = gs->data.events["pending"].get<std::string>();
  EXPECT_FALSE(Events::get_event(now_pending).empty()) << now_pending;
}

// The first two states have the wrong type as a whole; the third is an object in which each field
// has the wrong type. All must end up like a new game, with the first letter 900 seconds away, no
// perks and nothing pending.
TEST_F(EconEvents, MalformedEventsStateIsRemade) {
  const Json bad[] = {
      Json(4), Json::array(),
      Json{{"next", "soon"}, {"pending", 3}, {"seen", 1}, {"payouts", 2}, {"perks", "x"}}};
  for (const Json& state : bad) {
    gs->data.events = state;
    gs->check_events();  // schedules the first letter
    EXPECT_DOUBLE_EQ(gs->data.events["next"].get<double>(), clock.t + 900.0) << state.dump();
    EXPECT_DOUBLE_EQ(gs->perk_bonus("club"), 0.0);
    EXPECT_TRUE(gs->pending_event().empty());
  }
}
