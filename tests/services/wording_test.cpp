// Wording rules the texts keep across languages: numbers and inserted names that no word has
// to agree with, each language's own multiplier sign, and rows whose meaning once slipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/utf8.h"
#include "engine/text/case_map.h"
#include "services/loc.h"

using namespace glim;

namespace {

using glim::Loc;

// A language's texts: the translation file, or the built-in column for "en" and "tr".
std::map<std::string, std::string> texts_of(const std::string& lang) {
  std::map<std::string, std::string> out;
  if (lang == "en" || lang == "tr") {
    for (const auto& [key, row] : Loc::STRINGS()) {
      const auto& text = lang == "tr" ? row.tr : row.en;
      if (text) out[key] = *text;
    }
    return out;
  }
  const auto raw =
      eng::read_file(eng::path_join(Loc::resource_root(), "translations/" + lang + ".json"));
  if (!raw) return out;
  bool ok = false;
  const eng::Json doc = eng::json_parse(*raw, &ok);
  if (!ok || !doc.is_object()) return out;
  for (const auto& [key, value] : doc.items())
    if (value.is_string()) out[key] = value.get<std::string>();
  return out;
}

bool is_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c != U'·' && c != U'–' && c != U'—' && c != U'…' && c != U'×' && c != U'«' && c != U'»' &&
         c != U'„' && c != U'“' && c != U'”' && c != 0xA0;
}

// Russian and Polish choose a noun's form by the number before it (1, 2-4, 5 and more),
// so a count stands after a label ("Ловушек: %d") instead of before a noun. A unit
// abbreviation is the same for every number and may follow.
std::vector<std::string> counts_before_nouns(const std::string& text) {
  static const std::vector<std::u32string> abbreviations = {U"мин.", U"дн.", U"min."};
  std::vector<std::string> found;
  const std::u32string s = eng::utf8_decode(text);
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != U'%' || s[i + 1] != U'd') continue;
    size_t j = i + 2;
    if (j + 2 < s.size() && s[j] == U'/' && s[j + 1] == U'%' && s[j + 2] == U'd') j += 3;
    i = j - 1;  // a "%d/%d" pair is one count
    if (j >= s.size() || s[j] != U' ') continue;
    ++j;
    size_t end = j;
    while (end < s.size() && is_letter(s[end])) ++end;
    if (end == j) continue;
    std::u32string word = s.substr(j, end - j);
    if (end < s.size() && s[end] == U'.') word += U'.';
    bool abbreviation = false;
    for (const auto& a : abbreviations) abbreviation |= word == a;
    if (!abbreviation) found.push_back(eng::utf8_encode(word));
  }
  return found;
}

TEST(Wording, CheckerFindsACountBeforeANoun) {
  struct Case {
    const char* text;
    size_t faults;
  };
  const Case cases[] = {
      {"Можно поставить не больше %d ловушек сразу.", 1},
      {"%d/%d видов", 1},
      {"Nakarm: %d razy", 1},
      {"Ловушек одновременно: не больше %d.", 0},
      {"Осталось %d мин.", 0},
      {"Виды: %d/%d", 0},
      {"Сдано. Монеты: +%d", 0},
      {"%d%% чистоты", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(counts_before_nouns(c.text).size(), c.faults) << c.text;
}

TEST(Wording, RussianAndPolishCountsNeedNoNumberForm) {
  for (const std::string lang : {"ru", "pl"}) {
    const auto texts = texts_of(lang);
    ASSERT_FALSE(texts.empty()) << lang;
    for (const auto& [key, text] : texts)
      for (const std::string& word : counts_before_nouns(text))
        ADD_FAILURE() << lang << " " << key << ": \"" << word << "\" after a number: " << text;
  }
}

TEST(Wording, RussianAndPolishSetInsertedNamesApart) {
  // A species can be any gender, so no verb or adjective may agree with its name: the name
  // stands after ": " or "— ", inside brackets, or before ":". Rows with a version number,
  // the star string or a terrarium kind (one gender in each language) are exempt.
  const std::vector<std::string> exempt = {"footer", "version", "photo_stars", "home_full"};
  for (const std::string lang : {"ru", "pl"}) {
    for (const auto& [key, text] : texts_of(lang)) {
      if (std::find(exempt.begin(), exempt.end(), key) != exempt.end()) continue;
      for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
        const std::string before = text.substr(0, at);
        const std::string after = text.substr(at + 2);
        auto ends = [&](const std::string& tail) {
          return before.size() >= tail.size() &&
                 before.compare(before.size() - tail.size(), tail.size(), tail) == 0;
        };
        const bool apart = ends(": ") || ends("— ") || ends("– ") || ends("(") ||
                           after.rfind(":", 0) == 0 || after.rfind(")", 0) == 0;
        EXPECT_TRUE(apart) << lang << " " << key << ": " << text;
      }
    }
  }
}

TEST(Wording, CjkLanguagesWriteTheirOwnMultiplier) {
  // "1.6×" reads as English; Japanese and Chinese write 倍 and Korean 배 after the number.
  // A count of uses, "(×3)", puts the sign before the number and stays.
  for (const std::string lang : {"ja", "ko", "zh_CN", "zh_TW"}) {
    for (const auto& [key, text] : texts_of(lang)) {
      const std::u32string s = eng::utf8_decode(text);
      for (size_t i = 1; i < s.size(); ++i)
        if (s[i] == U'×' && ((s[i - 1] >= U'0' && s[i - 1] <= U'9') || s[i - 1] == U'd'))
          ADD_FAILURE() << lang << " " << key << ": " << text;
    }
  }
}

TEST(Wording, StoneOnlySpeciesAreFoundUnderStonesAndInPitfallTraps) {
  // The line that replaces a stone-only species' areas names both ways to find it: it
  // shares a word with the language's name of the pitfall trap.
  std::vector<std::string> langs = {"en", "tr"};
  for (std::string_view code : Loc::LANGUAGES)
    if (code != "en" && code != "tr") langs.emplace_back(code);
  for (const std::string& lang : langs) {
    const auto texts = texts_of(lang);
    ASSERT_TRUE(texts.count("how_stone") && texts.count("it_trap_cup")) << lang;
    const std::u32string line = eng::utf8_decode(eng::to_lower(texts.at("how_stone"), lang));
    const std::u32string trap = eng::utf8_decode(eng::to_lower(texts.at("it_trap_cup"), lang));
    bool shares = false;
    for (size_t i = 0; i < trap.size();) {
      while (i < trap.size() && !is_letter(trap[i])) ++i;
      size_t end = i;
      while (end < trap.size() && is_letter(trap[end])) ++end;
      if (end - i >= 2)
        shares |= line.find(trap.substr(i, std::min<size_t>(4, end - i))) != std::u32string::npos;
      i = end;
    }
    EXPECT_TRUE(shares) << lang << ": " << texts.at("how_stone");
  }
}

TEST(Wording, TheWaterDishAndTheFoodTrayHaveTwoNames) {
  // The dish's short label must not be the word the feeding tip uses for the food tray.
  for (std::string_view code : Loc::LANGUAGES) {
    const std::string lang(code);
    const auto texts = texts_of(lang);
    ASSERT_TRUE(texts.count("dish_short") && texts.count("tut_feed")) << lang;
    const std::u32string dish = eng::utf8_decode(eng::to_lower(texts.at("dish_short"), lang));
    const std::u32string tip = eng::utf8_decode(eng::to_lower(texts.at("tut_feed"), lang));
    bool named = false;
    for (size_t at = tip.find(dish); at != std::u32string::npos; at = tip.find(dish, at + 1)) {
      const bool starts = at == 0 || !is_letter(tip[at - 1]) || dish[0] >= 0x2E80;
      const bool ends = at + dish.size() == tip.size() || !is_letter(tip[at + dish.size()]) ||
                        dish.back() >= 0x2E80;
      named |= starts && ends;
    }
    EXPECT_FALSE(named) << lang << ": \"" << texts.at("dish_short") << "\" in \""
                        << texts.at("tut_feed") << "\"";
  }
}

TEST(Wording, RowsSayWhatTheyMean) {
  struct Row {
    const char* lang;
    const char* key;
    const char* why;
    std::function<bool(const std::string&, const std::map<std::string, std::string>&)> ok;
  };
  auto has = [](const char* part) {
    return [part](const std::string& t, const auto&) { return t.find(part) != std::string::npos; };
  };
  auto lacks = [](const char* part) {
    return [part](const std::string& t, const auto&) { return t.find(part) == std::string::npos; };
  };
  const Row rows[] = {
      {"de", "st_butterfly_pupa", "is German, not the English word",
       [](const std::string& t, const auto&) {
         return t != *Loc::STRINGS().at("st_butterfly_pupa").en;
       }},
      {"de", "ch_welcome_l", "does not say \"Fang\" twice",
       [](const std::string& t, const auto&) {
         const size_t first = t.find("Fang");
         return first == std::string::npos || t.find("Fang", first + 1) == std::string::npos;
       }},
      {"fr", "photo", "names the camera, not any device", has("photo")},
      {"es", "it_lure_fruit_d", "makes them come more often, not closer", has("a menudo")},
      {"es", "was_eaten", "the hunter does not \"hunt\" its catch", lacks("ha cazado")},
      {"es", "hint_full", "says what is laid", has("huevos")},
      {"pt_BR", "kind_vivarium", "is a vivarium, not a plant nursery", lacks("Viveiro")},
      {"zh_CN", "culture_low", "has no doubled 喂", lacks("喂喂")},
      {"zh_TW", "culture_low", "has no doubled 餵", lacks("餵餵")},
      {"nl", "hint_full", "says what is laid", has("eitjes")},
      {"pt_BR", "hint_full", "says what is laid", has("ovos")},
  };
  for (const Row& r : rows) {
    const auto texts = texts_of(r.lang);
    ASSERT_TRUE(texts.count(r.key)) << r.lang << " " << r.key;
    EXPECT_TRUE(r.ok(texts.at(r.key), texts))
        << r.lang << " " << r.key << " " << r.why << ": " << texts.at(r.key);
  }
}

}  // namespace
