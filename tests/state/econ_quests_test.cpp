// Daily quests by local day, the login streak, stats counters and story
// chapters.

#include "econ_fixture.h"
#include "state/story.h"

using namespace glim;

using namespace econ_test;

namespace {

// The helpers read quests through gs->daily(), so each lookup first brings the record up to the
// current day.
class EconQuests : public EconTest {
 protected:
  // The result refers into the live daily record, so use it at once and do not hold it over a call
  // that may remake the day.
  const Json& quest(const std::string& id) {
    for (const Json& q : gs->daily()["quests"])
      if (q["id"] == id) return q;
    // Static, so the returned reference stays valid after the call when no quest matches.
    static const Json none;
    return none;
  }
  // -1 marks a missing quest, which keeps it apart from a quest with no progress.
  int64_t quest_n(const std::string& id) { return eng::json_get_int(quest(id), "n", -1); }
};

}  // namespace

TEST_F(EconQuests, NewGameStartsTodaysQuestsAndLogin) {
  const Json& d = gs->daily();
  EXPECT_EQ(d["day"], "2027-06-14");
  // ASSERT and not EXPECT: the loop below indexes three entries and must not run on a shorter
  // list.
  ASSERT_EQ(d["quests"].size(), 3u);
  const char* ids[] = {"catch", "feed", "clean"};
  const int64_t goals[] = {3, 3, 1};
  const int64_t rewards[] = {40, 30, 30};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d["quests"][i]["id"], ids[i]);
    EXPECT_EQ(d["quests"][i]["goal"], goals[i]);
    EXPECT_EQ(d["quests"][i]["reward"], rewards[i]);
    EXPECT_EQ(d["quests"][i]["n"], 0);
    EXPECT_EQ(d["quests"][i]["done"], false);
  }
  const auto st = gs->login_state();
  EXPECT_TRUE(st.ready);
  // Nothing is claimed yet, so this is the streak a claim would give today, not a stored one.
  EXPECT_EQ(st.streak, 1);
  EXPECT_EQ(st.reward, 20);
}

TEST_F(EconQuests, LoginRewardTable) {
  // Index s + 1 lets the table start at -1. Streaks below 1 pay like 1, each further day adds 10,
  // and 7 or more stay at 80. For example, streak 4 pays 20 + 3 * 10 = 50.
  const int64_t want[] = {20, 20, 20, 30, 40, 50, 60, 70, 80, 80, 80};
  for (int64_t s = -1; s <= 9; ++s) EXPECT_EQ(GameState::login_reward(s), want[s + 1]) << s;
}

TEST_F(EconQuests, StreakOverDays) {
  // day offset from the start -> streak and reward paid that day
  struct Step {
    int day;
    int64_t streak;
    int64_t reward;
  };
  // Rows depend on the claims before them. Day 2 has no row, so day 3 finds a last claim two days
  // old and starts again at 1. Day 9 is the seventh day in a row and the first to pay 80.
  const Step steps[] = {
      {0, 1, 20},  {1, 2, 30},  {3, 1, 20},  // day 2 skipped
      {4, 2, 30},  {5, 3, 40},  {6, 4, 50},   {7, 5, 60},   {8, 6, 70},   {9, 7, 80},
      {10, 8, 80}, {11, 9, 80}, {12, 10, 80}, {13, 11, 80}, {14, 12, 80},
  };
  const double start = clock.t;
  for (const Step& s : steps) {
    // Each day is counted from the fixed start, so a skipped row needs no special step.
    clock.t = start + s.day * 86400.0;
    const auto st = gs->login_state();
    EXPECT_TRUE(st.ready) << s.day;
    EXPECT_EQ(st.streak, s.streak) << s.day;
    EXPECT_EQ(gs->claim_login(), s.reward) << s.day;
  }
  // The stored streak goes on growing after the reward has reached its limit.
  EXPECT_EQ(gs->data.login["streak"], 12);
  const Json* ev = usage.last("daily_reward");
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(*ev, (Json{{"streak", 12}, {"reward", 80}}));

  // Once claimed, the day shows its streak but pays nothing more.
  const int64_t coins = gs->data.coins;
  const auto st = gs->login_state();
  EXPECT_FALSE(st.ready);
  EXPECT_EQ(st.streak, 12);
  EXPECT_EQ(st.reward, 80);
  EXPECT_EQ(gs->claim_login(), 0);
  EXPECT_EQ(gs->data.coins, coins);
}

TEST_F(EconQuests, LoginDayInTheFutureCountsAsReady) {
  // A claim made while the device clock ran days ahead must not block the reward
  // until that date comes round: today is ready and the claim stores today's day.
  clock.t += 20 * 86400.0;
  EXPECT_EQ(gs->claim_login(), 20);
  // Taken as a string copy, because the next claim overwrites the stored day.
  const std::string future_day = gs->data.login["day"].get<std::string>();
  clock.t -= 20 * 86400.0;  // the clock is put right
  const auto st = gs->login_state();
  EXPECT_TRUE(st.ready);
  // The stored day is not yesterday, so the streak starts over instead of going on.
  EXPECT_EQ(st.streak, 1);
  EXPECT_EQ(gs->claim_login(), 20);
  EXPECT_EQ(gs->data.login["day"], gs->day_key());
  EXPECT_NE(gs->data.login["day"], future_day);
  // from then on an ordinary day: paid once, and the next day keeps the streak
  EXPECT_FALSE(gs->login_state().ready);
  EXPECT_EQ(gs->claim_login(), 0);
  clock.t += 86400.0;
  EXPECT_EQ(gs->login_state().streak, 2);
  EXPECT_EQ(gs->claim_login(), 30);
}

TEST_F(EconQuests, MalformedRecordsAreRemade) {
  // The last record has the right fields, but its day is no date, so its streak of 4 must not be
  // carried on.
  const Json bad_login[] = {Json(5), Json("x"), Json::array(), Json{{"day", 12}},
                            Json{{"day", "someday"}, {"streak", 4}, {"claimed", true}}};
  for (const Json& rec : bad_login) {
    gs->data.login = rec;
    const auto st = gs->login_state();
    EXPECT_TRUE(st.ready) << rec.dump();
    EXPECT_EQ(st.streak, 1) << rec.dump();
  }
  // The stored day is yesterday, so the streak continues: 1 for the unreadable value plus 1 for
  // today.
  gs->data.login = Json{{"day", "2027-06-13"}, {"streak", "lots"}, {"claimed", true}};
  EXPECT_EQ(gs->login_state().streak, 2);  // unreadable streak counts as 1

  // The records that hold a day name today's date, so a new day cannot explain the remake: the
  // broken quests must be noticed by themselves.
  const Json bad_daily[] = {Json(3), Json::array(), Json{{"day", "2027-06-14"}},
                            Json{{"day", "2027-06-14"}, {"quests", Json::array({1, 2, 3})}},
                            Json{{"day", "2027-06-14"}, {"quests", Json::array({Json::object()})}}};
  for (const Json& rec : bad_daily) {
    gs->data.daily = rec;
    EXPECT_EQ(gs->daily()["quests"].size(), 3u) << rec.dump();
    // Progress after the repair shows that the remade quests can be used and do not just have the
    // right number.
    gs->quest_progress("feed");
    EXPECT_EQ(quest_n("feed"), 1) << rec.dump();
  }
  // A repair on the same day keeps the day's catches toward the soft cap.
  gs->data.daily = Json{{"day", "2027-06-14"}, {"caught", 30}, {"quests", "?"}};
  EXPECT_EQ(gs->daily()["caught"], 30);
  EXPECT_EQ(gs->catch_reward("ladybug"), 8);
}

TEST_F(EconQuests, LocalMidnightWithTimeZone) {
  struct Case {
    int64_t tz;
    double utc;
    const char* day;
  };
  // tz is in seconds east of UTC. 20:59:59 UTC plus 3 hours is 23:59:59, still the 14th, and one
  // second later the 15th begins. West of UTC the same edge falls at 05:00 UTC.
  const Case cases[] = {
      {3 * 3600, civil(2027, 6, 14, 20, 59, 59), "2027-06-14"},
      {3 * 3600, civil(2027, 6, 14, 21, 0, 0), "2027-06-15"},
      {-5 * 3600, civil(2027, 6, 15, 4, 59, 59), "2027-06-14"},
      {-5 * 3600, civil(2027, 6, 15, 5, 0, 0), "2027-06-15"},
      {0, civil(2027, 1, 1, 0, 0, 0), "2027-01-01"},
  };
  for (const Case& c : cases) {
    clock.tz = c.tz;
    clock.t = c.utc;
    EXPECT_EQ(gs->day_key(), c.day) << c.utc << " tz " << c.tz;
  }
  clock.tz = 3 * 3600;
  clock.t = civil(2027, 3, 1, 10);
  // The argument counts days back, and the step must cross the month: the day before 1 March 2027
  // is 28 February.
  EXPECT_EQ(gs->day_key(1), "2027-02-28");

  // Quests and the day's catches renew at local midnight, claimed or not.
  clock.t = civil(2027, 6, 14, 20, 59, 0);
  gs->quest_progress("catch", 3);
  gs->catch_reward("ant");
  EXPECT_EQ(quest_n("catch"), 3);
  // The zone is still 3 hours east, so this minute brings local midnight while the UTC date stays
  // the 14th.
  clock.t = civil(2027, 6, 14, 21, 0, 0);
  EXPECT_EQ(gs->daily()["day"], "2027-06-15");
  EXPECT_EQ(quest_n("catch"), 0);
  EXPECT_FALSE(gs->daily().contains("caught"));
}

TEST_F(EconQuests, QuestCapAndClaims) {
  auto changed = count(gs->quests_changed);
  // Progress stops at the goal: 5 catches count as 3, with one signal.
  gs->quest_progress("catch", 5);
  EXPECT_EQ(quest_n("catch"), 3);
  EXPECT_EQ(changed->n, 1);
  // A quest at its goal, a negative amount and an unknown id must change nothing and send no
  // signal.
  gs->quest_progress("catch");
  gs->quest_progress("catch", -4);
  gs->quest_progress("no_such_quest");
  EXPECT_EQ(quest_n("catch"), 3);
  EXPECT_EQ(changed->n, 1);

  gs->quest_progress("feed", 2);
  // Just "catch" counts as claimable, since "feed" stands at 2 of 3.
  EXPECT_EQ(gs->quest_claimable(), 1);
  EXPECT_EQ(gs->claim_quest("feed"), 0);  // 2 of 3

  const int64_t coins = gs->data.coins;
  EXPECT_EQ(gs->claim_quest("catch"), 40);
  // A claimed quest keeps its full count, so the done mark has to stop a second payment.
  EXPECT_EQ(gs->claim_quest("catch"), 0);
  EXPECT_EQ(gs->data.coins, coins + 40);
  EXPECT_EQ(gs->quest_claimable(), 0);
  EXPECT_EQ(*usage.last("quest_claimed"), (Json{{"quest", "catch"}, {"reward", 40}}));
  EXPECT_EQ(usage.count("quest_claimed"), 1);
}

TEST_F(EconQuests, StatsOnlyGrow) {
  auto story = count(gs->story_changed);
  auto quests = count(gs->quests_changed);
  EXPECT_EQ(gs->stat_count("fed"), 0);
  gs->stat("fed");
  gs->stat("fed", 4);
  // Negative and zero amounts are ignored, so the total is 1 + 4 = 5 and each signal fires twice
  // for four calls.
  gs->stat("fed", -10);
  gs->stat("fed", 0);
  EXPECT_EQ(gs->stat_count("fed"), 5);
  EXPECT_EQ(story->n, 2);
  EXPECT_EQ(quests->n, 2);
  // Text in a counter reads as 0, and the next addition replaces it with 1.
  gs->data.stats["odd"] = "text";
  EXPECT_EQ(gs->stat_count("odd"), 0);
  gs->stat("odd");
  EXPECT_EQ(gs->stat_count("odd"), 1);
}

TEST_F(EconQuests, ChapterProgressInANewGame) {
  struct Case {
    int64_t chapter;
    size_t goal;
    int64_t have;
    int64_t need;
  };
  // Chapters and goals are counted from 0. goal_progress returns what the player has, then what is
  // needed.
  const Case cases[] = {
      {0, 0, 0, 3},  // caught
      {3, 1, 2, 3},  // cultures: the two starter cultures count
      {4, 0, 0, 1},  // a vivarium
      {7, 0, 0, 12},
  };
  for (const Case& c : cases) {
    const auto p = gs->goal_progress(Story::chapter(c.chapter).goals.at(c.goal));
    EXPECT_EQ(p[0], c.have) << c.chapter;
    EXPECT_EQ(p[1], c.need) << c.chapter;
  }
  EXPECT_EQ(gs->chapter_index(), 0);
  EXPECT_FALSE(gs->chapter_done());
}

TEST_F(EconQuests, GoalMeasures) {
  // new_terrarium just builds the record; it counts for goals once it is in the list.
  Terrarium viv = gs->new_terrarium(2, "vivarium");
  gs->data.terrariums.push_back(viv);
  gs->data.found["lizard"].stages = {Stage::egg, Stage::nymph, Stage::adult};
  gs->data.found["lizard"].bred = 2;
  gs->data.found["mantis"].stages = {Stage::adult};
  gs->data.found["stag_beetle"].stages = {Stage::larva};
  gs->data.found["no_such_bug"].stages = {Stage::larva};
  gs->data.total_caught = 9;
  struct Case {
    ChapterGoal goal;
    int64_t have;
  };
  // Most goals ask for 9 so that the limit does not hide the real count; "caught" asks for 5 and
  // reports 5 although 9 were caught. "found" counts all four entries, also the unknown species,
  // while "legendary" counts the mantis and the stag beetle. An unknown goal kind gives 0.
  const Case cases[] = {
      {{"kind", "vivarium", 1}, 1},  {{"kind", "paludarium", 1}, 0},
      {{"species", "lizard", 1}, 1}, {{"species", "dragonfly", 1}, 0},
      {{"young", "", 9}, 3},         {{"bred", "", 9}, 2},
      {{"legendary", "", 9}, 2},     {{"found", "", 9}, 4},
      {{"caught", "", 5}, 5},        {{"cultures", "", 9}, 2},
      {{"mystery", "", 1}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gs->goal_progress(c.goal)[0], c.have) << c.goal.t << " " << c.goal.k;
}

TEST_F(EconQuests, ChapterClaimAndAnnouncement) {
  auto story = count(gs->story_changed);
  gs->data.total_caught = 3;
  // The three catches alone do not finish the chapter, so there is nothing to announce yet.
  EXPECT_TRUE(gs->take_chapter_announcement() == false);
  gs->data.stats["fed"] = 3;  // met while the game was closed
  EXPECT_TRUE(gs->chapter_done());
  // No daily quest has progress, so the 1 is the finished chapter itself.
  EXPECT_EQ(gs->quest_claimable(), 1);
  EXPECT_TRUE(gs->take_chapter_announcement());
  // Taking the announcement uses it up, so the player hears of a chapter once.
  EXPECT_FALSE(gs->take_chapter_announcement());

  const int64_t coins = gs->data.coins;
  EXPECT_EQ(gs->claim_chapter(), 150);
  EXPECT_EQ(gs->data.coins, coins + 150);
  EXPECT_EQ(gs->chapter_index(), 1);
  // The first claim moved on to chapter 1, which is not finished, so a repeated call pays nothing
  // and adds no review moment.
  EXPECT_EQ(gs->claim_chapter(), 0);
  EXPECT_EQ(review.moments, std::vector<std::string>{"chapter"});
  EXPECT_EQ(*usage.last("chapter_claimed"), (Json{{"chapter", 0}, {"reward", 150}}));
  EXPECT_GE(story->n, 1);

  // 8 is one past the last chapter. No goals are left, so every chapter call must answer with
  // nothing instead of reading beyond the list.
  gs->data.story["ch"] = 8;
  EXPECT_FALSE(gs->chapter_done());
  EXPECT_EQ(gs->claim_chapter(), 0);
  EXPECT_FALSE(gs->take_chapter_announcement());
  gs->data.story["ch"] = 99;  // a damaged index stays past the last chapter
  EXPECT_EQ(gs->chapter_index(), 8);
}

TEST_F(EconQuests, GoalTextThroughTheTextService) {
  text.table["g_kind"] = "Get a %s";
  text.table["kind_paludarium"] = "Paludarium";
  text.table["g_found"] = "Complete the collection: %d species";
  // The kind's name is put in lower case to fit inside the sentence: "Paludarium" becomes
  // "paludarium".
  EXPECT_EQ(Story::goal_text(Story::chapter(5).goals[0], gs->text()), "Get a paludarium");
  EXPECT_EQ(Story::goal_text(Story::chapter(7).goals[0], gs->text()),
            "Complete the collection: 12 species");
}

TEST_F(EconQuests, OutOfRangeQuestRecordsAreRemade) {
  // Makes today's record first, so that the copy below is a valid one.
  gs->daily();
  const Json good = gs->data.daily;
  // Each variant differs from the good record in one field of the first quest, so a failure points
  // to that field.
  auto with = [&](const char* key, Json v) {
    Json d = good;
    d["quests"][0][key] = std::move(v);
    return d;
  };
  // The first quest has goal 3, so a count of 9 lies above it and -4 below zero. The goals 0 and
  // 1.0e18 and the negative reward are out of range by themselves.
  const Json bad[] = {with("n", -4), with("n", 9), with("goal", 0), with("goal", 1.0e18),
                      with("reward", -40)};
  for (const Json& d : bad) {
    gs->data.daily = d;
    // The whole record is compared, so one bad field brings back the complete set of quests.
    EXPECT_EQ(gs->daily(), good) << d.dump();
  }
  // Yesterday's claim makes the streak go on from a number close to the 64-bit limit. It must not
  // wrap to a negative, and the reward stays at 80.
  gs->data.login = Json{{"day", gs->day_key(1)}, {"streak", 9.0e18}, {"claimed", true}};
  EXPECT_EQ(gs->login_state().reward, 80);
  EXPECT_GT(gs->login_state().streak, 1);
}
