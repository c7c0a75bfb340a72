// Pacing: three daily quests by local day, the login streak, the stats
// counters and the story chapters with their goals.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/story.h"

namespace glim {

namespace {

// Checks the shape only: ten characters, dashes at positions 4 and 7, digits elsewhere. That is
// enough for login_state, which merely compares the text with keys made by day_key.
bool is_date_key(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

// A stored quest list is usable when it holds one record per quest row, in order.
bool quests_usable(const Json& quests) {
  // The size must match before the loop, which uses the same index for the stored list and for
  // QUESTS.
  if (!quests.is_array() || quests.size() != GameState::QUESTS.size()) return false;
  for (size_t i = 0; i < quests.size(); ++i) {
    const Json& q = quests[i];
    if (!q.is_object() || eng::json_get_string(q, "id", "") != GameState::QUESTS[i].id)
      return false;
    for (const char* key : {"goal", "n", "reward"})
      if (!q.contains(key) || !q[key].is_number()) return false;
    if (!q.contains("done") || !q["done"].is_boolean()) return false;
    // Goals and rewards are small; progress lies between 0 and the goal.
    const int64_t goal = eng::json_get_int(q, "goal", 0);
    const int64_t n = eng::json_get_int(q, "n", 0);
    const int64_t reward = eng::json_get_int(q, "reward", 0);
    // With n held between 0 and goal, quest_progress can subtract the two without overflow.
    if (goal < 1 || goal > 1000000 || n < 0 || n > goal || reward < 0 || reward > 1000000)
      return false;
  }
  return true;
}

// The pointer leads into the day record itself, so it stops being valid once daily() rebuilds that
// record.
Json* find_quest(Json& day, const std::string& id) {
  for (Json& q : day["quests"])
    if (eng::json_get_string(q, "id", "") == id) return &q;
  return nullptr;
}

}  // namespace

// ---- local day ----

std::string GameState::day_key(int64_t days_back) const {
  // Shifts the time by the zone offset before taking the date, so days change at local midnight:
  // 23:30 UTC with an offset of 7200 seconds is 01:30 on the next day.
  const int64_t local = static_cast<int64_t>(std::floor(now())) + tz_offset() - 86400 * days_back;
  const eng::CivilTime c = eng::civil_from_unix(local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

// ---- daily quests ----

Json& GameState::daily() {
  const std::string today = day_key();
  Json& d = data.daily;
  const bool same_day = d.is_object() && eng::json_get_string(d, "day", "") == today;
  // If the quests key is missing, this lookup adds a null entry, which quests_usable rejects, and
  // the record is then rebuilt.
  if (same_day && quests_usable(d["quests"])) return d;

  // A new day, or a record we cannot use: start today's quests. The catch
  // count survives a repair on the same day, so the soft cap still holds.
  Json fresh = Json::object();
  fresh["day"] = today;
  Json quests = Json::array();
  for (const QuestRow& row : QUESTS) {
    Json q = Json::object();
    q["id"] = std::string(row.id);
    q["goal"] = row.goal;
    q["n"] = 0;
    q["reward"] = row.reward;
    q["done"] = false;
    quests.push_back(std::move(q));
  }
  fresh["quests"] = std::move(quests);
  // Read from the old record before it is overwritten below. A new day starts without a catch
  // count, and a negative stored count becomes 0.
  if (same_day && d.contains("caught") && d["caught"].is_number())
    fresh["caught"] = std::max<int64_t>(eng::json_get_int(d, "caught", 0), 0);
  d = std::move(fresh);
  return d;
}

void GameState::quest_progress(const std::string& id, int64_t amount) {
  if (amount <= 0) return;
  Json* q = find_quest(daily(), id);
  if (!q) return;
  const int64_t goal = eng::json_get_int(*q, "goal", 0);
  const int64_t n = eng::json_get_int(*q, "n", 0);
  // A full quest returns without a signal. Past this point goal - n is positive, so the amount can
  // be compared with the room left instead of being added first: goal 5, n 3 and amount 4 end at
  // 5.
  if (n >= goal) return;
  (*q)["n"] = amount >= goal - n ? goal : n + amount;
  quests_changed.emit();
}

// Counts everything waiting to be collected: a finished chapter adds one, and so does each quest
// that has reached its goal but is not yet marked done.
int64_t GameState::quest_claimable() {
  int64_t count = chapter_done() ? 1 : 0;
  for (const Json& q : daily()["quests"]) {
    if (eng::json_get_int(q, "n", 0) >= eng::json_get_int(q, "goal", 0) &&
        !eng::json_get_bool(q, "done", false))
      ++count;
  }
  return count;
}

int64_t GameState::claim_quest(const std::string& id) {
  Json* q = find_quest(daily(), id);
  if (!q || eng::json_get_bool(*q, "done", false)) return 0;
  if (eng::json_get_int(*q, "n", 0) < eng::json_get_int(*q, "goal", 0)) return 0;
  const int64_t reward = std::max<int64_t>(eng::json_get_int(*q, "reward", 0), 0);
  (*q)["done"] = true;
  // Paid after the quest is marked done, so a handler that claims it again during the payment gets
  // 0. The pointer q is not used from here on.
  earn(reward);
  Json props = Json::object();
  props["quest"] = id;
  props["reward"] = reward;
  track("quest_claimed", props);
  _autosave();
  quests_changed.emit();
  return reward;
}

// ---- login streak ----

int64_t GameState::login_reward(int64_t streak) {
  // Day 1 pays LOGIN_BASE and day 3 pays LOGIN_BASE + 2 * LOGIN_STEP; beyond LOGIN_MAX_DAYS the
  // reward stays level while the streak itself keeps counting.
  const int64_t s = std::clamp<int64_t>(streak, 1, LOGIN_MAX_DAYS);
  return LOGIN_BASE + LOGIN_STEP * (s - 1);
}

GameState::LoginState GameState::login_state() const {
  LoginState st;
  const Json& rec = data.login;
  // A record without a readable day counts as no claim at all.
  const bool usable = rec.is_object() && rec.contains("day") && is_date_key(rec["day"]);
  if (!usable) {
    st.ready = true;
    st.streak = 1;
  } else {
    const std::string day = rec["day"].get<std::string>();
    // The upper bound keeps stored + 1 below from overflowing on a damaged record.
    const int64_t stored =
        std::clamp<int64_t>(eng::json_get_int(rec, "streak", 1), 1, int64_t(1) << 53);
    const bool claimed = eng::json_get_bool(rec, "claimed", false);
    const std::string today = day_key();
    if (day == today) {
      st.ready = !claimed;
      st.streak = stored;
    } else {
      // An earlier day, or a later one (the device clock was once set forward):
      // today is ready; a claim then stores today's day.
      st.ready = true;
      // The streak continues only if yesterday was claimed: a stored streak of 4 then offers 5,
      // and a gap of two days offers 1.
      st.streak = (claimed && day == day_key(1)) ? stored + 1 : 1;
    }
  }
  st.reward = login_reward(st.streak);
  return st;
}

int64_t GameState::claim_login() {
  const LoginState st = login_state();
  if (!st.ready) return 0;
  Json rec = Json::object();
  rec["day"] = day_key();
  rec["streak"] = st.streak;
  rec["claimed"] = true;
  // Stored before the coins are paid, so another claim on the same day finds the record already
  // claimed and returns 0.
  data.login = std::move(rec);
  earn(st.reward);
  Json props = Json::object();
  props["streak"] = st.streak;
  props["reward"] = st.reward;
  track("daily_reward", props);
  _autosave();
  return st.reward;
}

// ---- stats ----

void GameState::stat(const std::string& key, int64_t amount) {
  if (amount <= 0 || key.empty()) return;
  if (!data.stats.is_object()) data.stats = Json::object();
  const int64_t have = stat_count(key);
  // Integers up to this limit are exact as doubles too. Comparing the amount with LIMIT - have
  // avoids an addition that could overflow.
  constexpr int64_t LIMIT = int64_t(1) << 53;
  data.stats[key] = amount >= LIMIT - have ? LIMIT : have + amount;
  // Both signals go out because chapter goals can read these counters, and a finished chapter also
  // changes quest_claimable.
  story_changed.emit();
  quests_changed.emit();
}

int64_t GameState::stat_count(const std::string& key) const {
  return std::max<int64_t>(eng::json_get_int(data.stats, key.c_str(), 0), 0);
}

// ---- story chapters ----

int64_t GameState::chapter_index() const {
  // COUNT itself is a permitted result, reached when claim_chapter has moved past the last
  // chapter; chapter_done relies on an empty chapter to stop there.
  return std::clamp<int64_t>(eng::json_get_int(data.story, "ch", 0), 0, Story::COUNT);
}

std::array<int64_t, 2> GameState::goal_progress(const ChapterGoal& goal) const {
  // At least 1 is required, so a goal stored with 0 or less is not met from the start.
  const int64_t need = std::max<int64_t>(goal.n, 1);
  int64_t have = 0;
  const std::string& t = goal.t;
  if (t == "caught") {
    have = data.total_caught;
  } else if (t == "stat") {
    have = stat_count(goal.k);
  } else if (t == "young") {
    // Counts species rather than creatures, and one seen both as larva and nymph still adds one.
    for (const auto& [type, f] : data.found)
      if (f.has_stage(Stage::larva) || f.has_stage(Stage::nymph)) ++have;
  } else if (t == "bred") {
    for (const auto& [type, f] : data.found) have += std::max<int64_t>(f.bred, 0);
  } else if (t == "kind") {
    for (const Terrarium& tr : data.terrariums)
      if (tr.kind == goal.k) have = 1;
  } else if (t == "species") {
    have = data.found.count(goal.k) ? 1 : 0;
  } else if (t == "legendary") {
    for (const auto& [type, f] : data.found)
      if (BugDB::known(type) && BugDB::info(type).rarity == Rarity::legendary) ++have;
  } else if (t == "found") {
    have = static_cast<int64_t>(data.found.size());
  } else if (t == "cultures") {
    have = static_cast<int64_t>(data.cultures.size());
  }
  // Progress is cut to the goal, so 12 of 10 reports as 10 of 10. A goal type not listed above
  // stays at 0, which keeps its chapter open.
  return {std::clamp<int64_t>(have, 0, need), need};
}

bool GameState::chapter_done() const {
  const Chapter& ch = Story::chapter(chapter_index());
  if (ch.empty()) return false;
  for (const ChapterGoal& g : ch.goals) {
    const auto p = goal_progress(g);
    if (p[0] < p[1]) return false;
  }
  return true;
}

int64_t GameState::claim_chapter() {
  if (!chapter_done()) return 0;
  // The index is read once and reused for the reward, the tracking and the advance, so all three
  // refer to the same chapter.
  const int64_t index = chapter_index();
  const int64_t reward = Story::chapter(index).reward;
  earn(reward);
  Json props = Json::object();
  props["chapter"] = index;
  props["reward"] = reward;
  track("chapter_claimed", props);
  review_moment("chapter");
  if (!data.story.is_object()) data.story = Json::object();
  data.story["ch"] = index + 1;
  _autosave();
  story_changed.emit();
  quests_changed.emit();
  return reward;
}

bool GameState::take_chapter_announcement() {
  if (!chapter_done()) return false;
  const int64_t ch = chapter_index();
  // Returns true once for each finished chapter and remembers it here, so repeated calls do not
  // announce it again until the index moves on.
  if (_announced_ch == ch) return false;
  _announced_ch = ch;
  return true;
}

}  // namespace glim
