/*
 * Holds the fixed chapter table and turns its goals into lines of text. A goal first becomes a
 * text key, the key becomes a pattern through the caller's lookup, and the pattern is filled with
 * either a lower-cased name or the target count.
 */
#include "state/story.h"

#include "engine/core/text_format.h"
#include "state/seams.h"

namespace glim {

const std::vector<Chapter>& Story::chapters() {
  static const std::vector<Chapter> table = {
      {"welcome", 150, {{"caught", "", 3}, {"stat", "fed", 3}}},
      {"care", 200, {{"stat", "refills", 1}, {"stat", "misted", 5}, {"stat", "spotless", 1}}},
      {"change", 300, {{"young", "", 1}, {"bred", "", 1}}},
      {"hunt", 300, {{"stat", "live_fed", 3}, {"cultures", "", 3}}},
      {"dry", 400, {{"kind", "vivarium", 1}, {"species", "lizard", 1}}},
      {"pond", 500, {{"kind", "paludarium", 1}, {"species", "dragonfly", 1}}},
      {"legend", 1000, {{"legendary", "", 2}, {"stat", "sold", 3}}},
      {"legacy", 2000, {{"found", "", 12}}},
  };
  return table;
}

const Chapter& Story::chapter(int64_t index) {
  static const Chapter empty;
  const auto& table = chapters();
  // Checked before the cast, because a negative index would turn into a huge size_t.
  if (index < 0 || index >= static_cast<int64_t>(table.size())) return empty;
  return table[static_cast<size_t>(index)];
}

std::string Story::goal_key(const ChapterGoal& goal) {
  // The stat goal "fed" gives "g_stat_fed"; a "caught" goal gives "g_caught".
  if (goal.t == "stat") return "g_stat_" + goal.k;
  return "g_" + goal.t;
}

std::string Story::goal_text(const ChapterGoal& goal, const TextFn& t, const TextFn& lower) {
  // With an empty lookup function the key itself serves as the pattern.
  const std::string pattern = t ? t(goal_key(goal)) : goal_key(goal);
  auto lowered = [&](const std::string& key) {
    std::string name = t ? t(key) : key;
    return lower ? lower(name) : name;
  };
  // Kind names have prefixed keys, such as "kind_vivarium", while a species uses its bare name as
  // the key.
  if (goal.t == "kind") return eng::format_text(pattern, {lowered("kind_" + goal.k)});
  if (goal.t == "species") return eng::format_text(pattern, {lowered(goal.k)});
  return eng::format_text(pattern, {goal.n});
}

std::string Story::goal_text(const ChapterGoal& goal, const TextSource& text) {
  return goal_text(
      goal, [&](std::string_view key) { return text.t(key); },
      [&](std::string_view s) { return text.lower(s); });
}

}  // namespace glim
