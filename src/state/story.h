#pragma once
// Story chapters: the eight chapters of the grandfather's notebook, each with
// goals measured from the save data and a coin reward for finishing it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glim {

class TextSource;

// One goal of a chapter. `t` is the goal type ("caught", "stat", "young",
// "bred", "kind", "species", "legendary", "found", "cultures"); `k` names the
// stats counter, terrarium kind or species the goal is about; `n` is the
// target count.
struct ChapterGoal {
  std::string t;
  std::string k;
  int64_t n = 1;
};

struct Chapter {
  std::string id;  // "" for the empty record
  int64_t reward = 0;
  std::vector<ChapterGoal> goals;

  bool empty() const { return id.empty(); }
};

class Story {
 public:
  // Function that turns a text key into the text of the current language,
  // and one that lower-cases a name for use inside a sentence.
  using TextFn = std::function<std::string(std::string_view)>;

  static constexpr int COUNT = 8;

  // The chapters in playing order; index 0 to COUNT - 1.
  static const std::vector<Chapter>& chapters();

  // The chapter at `index`, or an empty record outside 0..COUNT-1.
  static const Chapter& chapter(int64_t index);

  // Text keys of a chapter's title and letter, and of the closing letter.
  static std::string title_key(const Chapter& ch) { return "ch_" + ch.id + "_t"; }
  static std::string letter_key(const Chapter& ch) { return "ch_" + ch.id + "_l"; }
  static constexpr const char* END_LETTER_KEY = "ch_end_l";

  // Text key of a goal line: "g_" + t, and "g_stat_" + k for stat goals.
  static std::string goal_key(const ChapterGoal& goal);

  // The goal line in the current language: kind goals name the kind,
  // species goals the species (both lower-cased), every other goal its count.
  static std::string goal_text(const ChapterGoal& goal, const TextFn& t, const TextFn& lower);
  // The same through the game's text service.
  static std::string goal_text(const ChapterGoal& goal, const TextSource& text);
};

}  // namespace glim
