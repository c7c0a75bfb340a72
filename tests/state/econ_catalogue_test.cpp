// Catalogues of the pacing features: story chapters, event letters, the
// wanted board and the weather.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/clock.h"
#include "state/bug_db.h"
#include "state/events.h"
#include "state/save_data.h"
#include "state/story.h"
#include "state/wanted.h"
#include "state/weather.h"

using namespace glim;

namespace {

// A tiny text table standing in for the real one.
const std::map<std::string, std::string>& fixture_texts() {
  // Built on first use and kept for the whole run, so the returned reference stays valid. "LIZARD"
  // is in capitals to show that goal_text lowers the name it fills in.
  static const std::map<std::string, std::string> texts = {
      {"g_caught", "Catch %d creatures"},
      {"g_stat_fed", "Feed %d times"},
      {"g_kind", "Get a %s"},
      {"g_species", "Catch a %s"},
      {"g_bred", "Raise %d adult from an egg"},
      {"kind_vivarium", "Glass Vivarium"},
      {"lizard", "LIZARD"},
  };
  return texts;
}

// A key without a text comes back as itself, so a wrong key is readable in the failed comparison.
std::string fixture_t(std::string_view key) {
  auto it = fixture_texts().find(std::string(key));
  return it == fixture_texts().end() ? std::string(key) : it->second;
}

// Changes A to Z only and leaves all other bytes alone, so text in UTF-8 stays intact.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

TEST(EconStory, ChapterTableAndBounds) {
  // Has to hold before the fixed indexes below mean anything.
  ASSERT_EQ(Story::chapters().size(), static_cast<size_t>(Story::COUNT));
  EXPECT_EQ(Story::chapter(0).id, "welcome");
  EXPECT_EQ(Story::chapter(7).id, "legacy");
  EXPECT_EQ(Story::chapter(7).goals.at(0).n, 12);
  // An index past either end gives an empty chapter, so callers test empty() and need no range
  // check of their own.
  EXPECT_TRUE(Story::chapter(8).empty());
  EXPECT_TRUE(Story::chapter(-1).empty());
  int64_t total = 0;
  for (const auto& ch : Story::chapters()) {
    EXPECT_FALSE(ch.goals.empty()) << ch.id;
    total += ch.reward;
  }
  // Written out per chapter so that a changed reward is easy to find; the sum is 4850. It would
  // not notice two rewards swapped.
  EXPECT_EQ(total, 150 + 200 + 300 + 300 + 400 + 500 + 1000 + 2000);
  EXPECT_EQ(Story::title_key(Story::chapter(4)), "ch_dry_t");
  EXPECT_EQ(Story::letter_key(Story::chapter(4)), "ch_dry_l");
}

// The goal's type selects the text. Count goals fill %d with n. Kind and species goals fill %s
// with a translated name in lower case, which a kind finds under "kind_" plus its id and a species
// under the id itself.
TEST(EconStory, GoalTextFillsCountOrLoweredName) {
  struct Case {
    ChapterGoal goal;
    std::string want;
  };
  const Case cases[] = {
      {{"caught", "", 3}, "Catch 3 creatures"},
      {{"stat", "fed", 3}, "Feed 3 times"},
      {{"kind", "vivarium", 1}, "Get a glass vivarium"},
      {{"species", "lizard", 1}, "Catch a lizard"},
      {{"bred", "", 1}, "Raise 1 adult from an egg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Story::goal_text(c.goal, fixture_t, ascii_lower), c.want) << c.goal.t;
  // A stat goal adds its id to the key, because each stat has a sentence of its own; other goals
  // use the type alone.
  EXPECT_EQ(Story::goal_key({"stat", "live_fed", 3}), "g_stat_live_fed");
  EXPECT_EQ(Story::goal_key({"young", "", 1}), "g_young");
}

TEST(EconEventTable, TableShape) {
  const auto& all = Events::all();
  ASSERT_EQ(all.size(), 10u);
  std::set<std::string> risky;
  for (const auto& e : all) {
    // Has to be an ASSERT, since the next two lines index both choices.
    ASSERT_EQ(e.choices.size(), 2u) << e.id;
    EXPECT_EQ(e.choices[0].k, "yes") << e.id;
    EXPECT_EQ(e.choices[1].k, "no") << e.id;
    for (const auto& c : e.choices) {
      // A choice that can go wrong needs an outcome for it, or the bad case would have nothing to
      // apply.
      if (c.risk > 0.0) {
        risky.insert(e.id + "_" + c.k);
        EXPECT_FALSE(c.bad.empty()) << e.id;
      }
      // A choice with a cost pays it through its own effects.
      if (c.cost > 0) {
        ASSERT_FALSE(c.effects.empty());
        // The price has to be the first effect and equal to the cost shown, with the sign turned
        // round: a cost of 450 needs coins -450.
        EXPECT_EQ(c.effects[0].op, "coins");
        EXPECT_EQ(c.effects[0].n, -static_cast<double>(c.cost)) << e.id;
      }
    }
  }
  // Names exactly the choices that may carry a risk, so a risk added to or dropped from any other
  // one fails here.
  EXPECT_EQ(risky, (std::set<std::string>{"loan_yes", "storm_no", "fair_yes"}));
}

TEST(EconEventTable, LookupsAndPerks) {
  // Unknown ids give an empty event, not an error, so callers have to test empty().
  EXPECT_TRUE(Events::get_event("nope").empty());
  EXPECT_TRUE(Events::get_event("").empty());
  const auto& egg = Events::get_event("egg_deal");
  EXPECT_TRUE(egg.need.room);
  EXPECT_EQ(egg.need.coins.value_or(0), 450);
  // adults is optional: no value means no demand, which differs from a demand of 0.
  EXPECT_FALSE(egg.need.adults.has_value());
  EXPECT_EQ(egg.choice("yes")->effects.at(1).id, "mantis");
  // choice() returns null for an unknown answer, so its result needs a check before use.
  EXPECT_EQ(egg.choice("maybe"), nullptr);
  EXPECT_DOUBLE_EQ(Events::perk_value("club"), 0.25);
  EXPECT_DOUBLE_EQ(Events::perk_value("jar"), 0.2);
  // 0.0 is neutral for a perk that does not exist.
  EXPECT_DOUBLE_EQ(Events::perk_value("other"), 0.0);
  // Built from event, answer and result, with "_bad" or "_ok" at the end.
  EXPECT_EQ(Events::outcome_key("loan", "yes", true), "ev_loan_yes_bad");
  EXPECT_EQ(Events::outcome_key("storm", "no", false), "ev_storm_no_ok");
  EXPECT_EQ(Events::payout_key("wallet"), "pay_wallet");
}

TEST(EconWanted, WeekBoundaryAndRenewal) {
  // 2027-01-03 is a Sunday, 2027-01-04 a Monday.
  const double monday = static_cast<double>(eng::unix_from_civil(2027, 1, 4));
  // Confirms that weekday 0 is Monday and that the date really is one; the checks below rest on
  // it.
  ASSERT_EQ(eng::civil_from_unix(static_cast<int64_t>(monday)).weekday, 0);
  EXPECT_EQ(Wanted::week_number(monday) - Wanted::week_number(monday - 1.0), 1);
  EXPECT_EQ(Wanted::week_key(monday - 1.0), "w" + std::to_string(Wanted::week_number(monday) - 1));
  // At the very start of a week a full seven days remain, not 0.
  EXPECT_DOUBLE_EQ(Wanted::renews_in(monday), 7.0 * 86400.0);
  EXPECT_DOUBLE_EQ(Wanted::renews_in(monday - 3600.0), 3600.0);
  EXPECT_DOUBLE_EQ(Wanted::renews_in(monday - 1.0), 1.0);
  // The epoch itself lies in the week that began on Monday 1969-12-29.
  EXPECT_EQ(Wanted::week_number(0.0), 0);
  // The epoch was a Thursday, three days into its week, so four days are left.
  EXPECT_DOUBLE_EQ(Wanted::renews_in(0.0), 4.0 * 86400.0);
  // One second before that week's Monday has to be week -1. Division that rounds towards zero
  // would give 0 here, so the week number needs rounding down.
  EXPECT_EQ(Wanted::week_number(-3.0 * 86400.0 - 1.0), -1);
}

// The week key is the only input, which is what lets every game show the same board without
// storing or sending it.
TEST(EconWanted, GenerateIsStablePerWeek) {
  const auto a = Wanted::generate("w2920");
  const auto b = Wanted::generate("w2920");
  ASSERT_EQ(a.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(a[i].to_json(), b[i].to_json());

  // The three slots have a fixed order, one per rarity, and these arrays run parallel to it.
  const Rarity rarities[] = {Rarity::common, Rarity::rare, Rarity::legendary};
  const int64_t rewards[] = {75, 250, 550};
  const int64_t happy[] = {70, 50, 50};
  for (size_t i = 0; i < 3; ++i) {
    const auto& g = Wanted::group(rarities[i]);
    EXPECT_NE(std::find(g.begin(), g.end(), a[i].type), g.end()) << a[i].type;
    EXPECT_EQ(a[i].reward, rewards[i]);
    EXPECT_EQ(a[i].happy, happy[i]);
    // Only the middle slot, the rare one, asks for a creature bred by the player.
    EXPECT_EQ(a[i].bred, i == 1);
    EXPECT_EQ(a[i].stage, Stage::adult);
    EXPECT_FALSE(a[i].done);
  }

  EXPECT_EQ(Wanted::group(Rarity::legendary),
            (std::vector<std::string>{"snake", "stag_beetle", "mantis"}));
  EXPECT_EQ(Wanted::group(Rarity::rare).size(), 5u);
  EXPECT_EQ(Wanted::group(Rarity::common).back(), "woodlouse");

  // Over a year of weeks every species of every group turns up.
  std::set<std::string> seen;
  // 52 week keys with three requests each. The outcome is the same on every run, so this cannot
  // fail by chance.
  for (int w = 2900; w < 2952; ++w)
    for (const auto& r : Wanted::generate("w" + std::to_string(w))) seen.insert(r.type);
  EXPECT_EQ(seen.size(), 14u);
}

// The floor for happiness is inclusive: 50.0 passes and 49.9 does not. A mood that is not a number
// fails as well, so the check must not be written in a way that lets NaN through.
TEST(EconWanted, Matching) {
  WantedRequest rare{"lizard", Stage::adult, 50, true, false, 250};
  WantedRequest common{"ant", Stage::adult, 70, false, false, 75};
  struct Case {
    const WantedRequest* req;
    const char* type;
    Stage stage;
    double happy;
    bool bred;
    bool want;
  };
  const Case cases[] = {
      {&rare, "lizard", Stage::adult, 50.0, true, true},
      {&rare, "lizard", Stage::adult, 100.0, false, false},  // wild
      {&rare, "lizard", Stage::adult, 49.9, true, false},
      {&rare, "lizard", Stage::nymph, 90.0, true, false},
      {&rare, "snake", Stage::adult, 90.0, true, false},
      {&common, "ant", Stage::adult, 70.0, false, true},
      {&common, "ant", Stage::adult, 69.99, false, false},
      {&common, "", Stage::adult, 90.0, false, false},  // no creature
      {&common, "ant", Stage::adult, std::nan(""), false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Wanted::matches(*c.req, c.type, c.stage, c.happy, c.bred), c.want)
        << c.type << " " << name_of(c.stage) << " " << c.happy;
  // a creature stored without a stage is an adult
  Bug stageless;
  // The JSON has no stage, so the creature keeps the default one.
  apply_json(stageless, Json::object({{"type", "ant"}, {"happy", 70.0}}));
  EXPECT_TRUE(Wanted::matches(common, stageless.type, stageless.stage, stageless.happy, false));
  // Everything else about this creature fits, so the done flag alone refuses it.
  WantedRequest done = common;
  done.done = true;
  EXPECT_FALSE(Wanted::matches(done, "ant", Stage::adult, 100.0, true));
}

TEST(EconWanted, RequestJsonRoundTripAndRejects) {
  // done is set to true, so that a round trip which dropped it would show.
  WantedRequest r{"mantis", Stage::adult, 50, false, true, 550};
  WantedRequest back;
  ASSERT_TRUE(WantedRequest::from_json(r.to_json(), back));
  EXPECT_EQ(back.to_json(), r.to_json());
  // a stage a newer build asks for is kept as it came and fits no creature of this one
  eng::Json newer = r.to_json();
  // Stands for a stage name this build does not know. It has to survive reading and writing, or
  // saving here would damage the request for the newer build.
  newer["stage"] = "imago";
  ASSERT_TRUE(WantedRequest::from_json(newer, back));
  EXPECT_EQ(back.to_json(), newer);
  // Mood 100 and bred rule out the other reasons for a refusal, leaving the unknown stage.
  for (Stage s : BugDB::stages("mantis"))
    EXPECT_FALSE(Wanted::matches(back, "mantis", s, 100, true));
  EXPECT_FALSE(WantedRequest::from_json(eng::Json(3), back));
  EXPECT_FALSE(WantedRequest::from_json(eng::Json::object(), back));
  // from_json therefore has to check its input before it writes to the output.
  EXPECT_EQ(back.type, "mantis");  // a refused read leaves the output alone
}

// Both overrides are static and outlive a test. Clearing them in TearDown works even when an
// ASSERT leaves the test early.
class EconWeather : public ::testing::Test {
 protected:
  void TearDown() override {
    Weather::forced.clear();
    Weather::forced_season.clear();
  }
  static double at(int y, int m, int d, int hour = 0) {
    return static_cast<double>(eng::unix_from_civil(y, m, d)) + hour * 3600.0;
  }
};

// Seasons are whole UTC months, with winter running from December through February, across the
// turn of the year.
TEST_F(EconWeather, SeasonByUtcMonth) {
  const char* by_month[] = {"winter", "winter", "spring", "spring", "spring", "summer",
                            "summer", "summer", "autumn", "autumn", "autumn", "winter"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(Weather::season(at(2027, m, 15)), by_month[m - 1]) << m;
  // The last second of February and the first of March.
  EXPECT_EQ(Weather::season(at(2027, 3, 1) - 1.0), "winter");
  EXPECT_EQ(Weather::season(at(2027, 3, 1)), "spring");
  // A forced season wins over the date, here January.
  Weather::forced_season = "summer";
  EXPECT_EQ(Weather::season(at(2027, 1, 15)), "summer");
}

TEST_F(EconWeather, HourlyWeatherIsStableAndFollowsOdds) {
  for (const char* s : {"spring", "summer", "autumn", "winter"}) {
    double sum = 0.0;
    for (double p : Weather::odds(s)) sum += p;
    EXPECT_NEAR(sum, 1.0, 1e-12) << s;
  }
  const double h = at(2027, 7, 1, 10);
  // The first and the last second of one hour must agree; the weather may change only at the full
  // hour.
  EXPECT_EQ(Weather::now(h), Weather::now(h + 3599.0));

  // Count a summer's worth of hours: the mix must follow the summer odds.
  std::map<std::string, int> count;
  int hours = 0;
  // June to August is 92 days, or 2208 hours. Weather follows from the hour alone, so the shares
  // are the same on every run and the margin of 0.04 is no source of chance failures.
  for (double u = at(2027, 6, 1); u < at(2027, 9, 1); u += 3600.0, ++hours)
    count[Weather::now(u)]++;
  const auto odds = Weather::odds("summer");
  // odds() lists its values in the order of KINDS, so one index serves both.
  for (size_t i = 0; i < Weather::KINDS.size(); ++i)
    EXPECT_NEAR(count[Weather::KINDS[i]] / static_cast<double>(hours), odds[i], 0.04)
        << Weather::KINDS[i];
  // Not every hour the same as the one before.
  int changes = 0;
  // A good mix could still come in long blocks. Of 199 neighbouring pairs more than 40 must
  // differ, which rules that out.
  for (int i = 1; i < 200; ++i)
    changes += Weather::now(h + i * 3600.0) != Weather::now(h + (i - 1) * 3600.0);
  EXPECT_GT(changes, 40);

  Weather::forced = "rain";
  EXPECT_EQ(Weather::now(h), "rain");
  // A forced name is returned as it is, without a check against the known kinds, so the other
  // functions have to cope with it.
  Weather::forced = "hail";
  EXPECT_EQ(Weather::now(h), "hail");
}

// Weather and season factors multiply: a firefly under summer clouds gets 1.4 x 1.3 = 1.82, and in
// winter rain 0.3 x 0.5 = 0.15. An unknown weather counts as 1.
TEST_F(EconWeather, SpawnFactors) {
  struct Case {
    const char* type;
    bool flies;
    const char* weather;
    const char* season;
    double want;
  };
  const Case cases[] = {
      {"snail", false, "rain", "spring", 3.0},     {"bee", true, "rain", "spring", 0.3},
      {"bee", true, "wind", "spring", 0.6},        {"firefly", true, "cloudy", "summer", 1.82},
      {"firefly", true, "rain", "winter", 0.15},   {"ant", false, "clear", "winter", 0.5},
      {"snail", false, "clear", "winter", 1.0},    {"lizard", false, "clear", "winter", 1.0},
      {"mantis", false, "clear", "autumn", 1.5},   {"stag_beetle", false, "clear", "autumn", 1.5},
      {"butterfly", true, "clear", "summer", 1.3}, {"ant", false, "clear", "summer", 1.0},
      {"snail", false, "hail", "spring", 1.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Weather::spawn_mult(c.type, c.flies, c.weather, c.season), c.want, 1e-9)
        << c.type << " " << c.weather << " " << c.season;

  Weather::forced = "rain";
  Weather::forced_season = "spring";
  // This overload takes a time and looks up weather and season itself, so the overrides reach it.
  EXPECT_NEAR(Weather::spawn_mult("snail", false, at(2027, 1, 1)), 3.0, 1e-9);
  // From here the date decides the season again, while the weather stays forced so that the hourly
  // draw cannot change the result.
  Weather::forced_season.clear();
  // January: every species but snails and lizards at half weight.
  Weather::forced = "clear";
  EXPECT_NEAR(Weather::spawn_mult("ant", false, at(2027, 1, 10)), 0.5, 1e-9);
  // October: mantises at 1.5.
  EXPECT_NEAR(Weather::spawn_mult("mantis", false, at(2027, 10, 10)), 1.5, 1e-9);
}

TEST_F(EconWeather, CatchBarAndIcons) {
  // Wind touches flying species only, and the two factors are each other's inverse: 0.8 x 1.25 =
  // 1. Everything else gets the neutral pair.
  EXPECT_EQ(Weather::catch_mods(true, "wind"), std::make_pair(0.8, 1.25));
  EXPECT_EQ(Weather::catch_mods(false, "wind"), std::make_pair(1.0, 1.0));
  EXPECT_EQ(Weather::catch_mods(true, "rain"), std::make_pair(1.0, 1.0));
  EXPECT_EQ(Weather::catch_mods(true, "hail"), std::make_pair(1.0, 1.0));
  EXPECT_EQ(Weather::icon("clear"), "sun");
  EXPECT_EQ(Weather::icon("cloudy"), "cloud");
  EXPECT_EQ(Weather::icon("rain"), "rain");
  EXPECT_EQ(Weather::icon("wind"), "wind");
  // An unknown weather shows the sun, the same icon as clear.
  EXPECT_EQ(Weather::icon("hail"), "sun");
}
