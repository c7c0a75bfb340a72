// The built-in text table: both columns keep the text rules, and every key the game
// builds from catalogue ids at run time has a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "services/loc.h"
#include "services/text_check.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/events.h"
#include "state/items_db.h"
#include "state/story.h"
#include "state/weather.h"

using namespace glim;

namespace {

// Any code other than "tr" gives the English column. Rows without a text in that column are left
// out, so a gap shows up in the row test and not here.
std::map<std::string, std::string> column(const std::string& lang) {
  std::map<std::string, std::string> out;
  for (const auto& [key, row] : Loc::STRINGS()) {
    const auto& text = lang == "tr" ? row.tr : row.en;
    if (text) out[key] = *text;
  }
  return out;
}

// Puts each entry on its own indented line for failure messages; an empty list gives an empty
// string.
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

std::vector<std::string> species() {
  return {BugDB::TYPES.begin(), BugDB::TYPES.end()};
}
// Stage ids as they appear at the end of keys. The list is the same for all species, including
// those that skip a stage.
const std::vector<std::string> STAGES = {"egg", "larva", "nymph", "pupa", "adult"};

// Copies a catalogue list into strings. The range constructor converts each element explicitly, so
// lists of string views or character pointers work as well.
template <class List>
std::vector<std::string> strings(const List& list) {
  return {list.begin(), list.end()};
}

// Every key the game composes from catalogue ids, the way its callers compose them.
// Ids that no catalogue lists yet (quests, moment kinds, poll picks, tray tabs, the
// about card's links, seasons) are written out here.
std::vector<std::string> runtime_keys() {
  // The text source refers to this object, so it is declared first and outlives it. stage_key()
  // asks the source whether a species has a stage row of its own.
  Loc loc;
  const LocTextSource text(loc);
  std::vector<std::string> k;
  // Appends prefix + id + suffix for each id: "ail_", "mould" and "_fix" give "ail_mould_fix".
  // Repeated keys do no harm, since the list is only used for lookups.
  auto add = [&](const std::string& prefix, const std::vector<std::string>& ids,
                 const std::string& suffix = "") {
    for (const auto& id : ids) k.push_back(prefix + id + suffix);
  };
  add("", species());
  add("desc_", species());
  for (const auto& s : species()) {
    k.emplace_back(name_of(BugDB::info(s).rarity));
    // Gives the species' own key where such a row exists and the general one otherwise:
    // "st_butterfly_larva", but "st_larva" for a ladybug.
    for (const auto& g : BugDB::stages(s)) k.push_back(BugDB::stage_key(s, g, &text));
    for (const auto& d : BugDB::info(s).time()) k.push_back("time_" + std::string(name_of(d)));
    // An empty morph or method means the species has none. Without these checks the bare prefixes
    // "morph_" and "how_" would be demanded as rows.
    if (!BugDB::morph_of(s).empty()) k.push_back("morph_" + BugDB::morph_of(s));
    if (!BugDB::method_only(s).empty()) k.push_back("how_" + std::string(BugDB::method_only(s)));
  }
  add("st_", STAGES);
  add("grow_", STAGES);
  add("hint_", STAGES);
  k.push_back("hint_full");
  add("ill_", strings(BugDB::AILMENTS));
  add("ail_", strings(BugDB::AILMENTS), "_fix");
  k.push_back("ail_mites_drops");
  add("kind_", strings(DecorDB::KIND_ORDER));
  add("kind_desc_", strings(DecorDB::KIND_ORDER));
  add("", strings(BugDB::FOOD_ORDER));
  add("", strings(BugDB::LIVE_ORDER));
  add("", strings(DecorDB::ITEM_ORDER));
  add("", strings(DecorDB::SUBSTRATE_ORDER));
  add("", strings(DeskDB::ORDER));
  // A copy, because field items and the backdrop are added to it before both the name keys and the
  // "_d" keys are built.
  std::vector<std::string> items = strings(ItemsDB::ORDER);
  for (const auto& f : ItemsDB::FIELD) items.emplace_back(f);
  items.push_back("backdrop");
  add("it_", items);
  add("it_", items, "_d");
  add("heat_", {"0", "1", "2"});
  add("heat_lvl_", {"0", "1", "2"});
  add("weather_", strings(Weather::KINDS));
  add("season_", {"spring", "summer", "autumn", "winter"});
  add("zone_", strings(BugDB::habitat_zones()));
  add("q_", {"catch", "feed", "clean"});
  for (const auto& ch : Story::chapters()) {
    k.push_back(Story::title_key(ch));
    k.push_back(Story::letter_key(ch));
    for (const auto& g : ch.goals) k.push_back(Story::goal_key(g));
  }
  k.push_back(Story::END_LETTER_KEY);
  for (const auto& e : Events::all()) {
    k.push_back(Events::title_key(e.id));
    k.push_back(Events::body_key(e.id));
    for (const auto& c : e.choices) {
      k.push_back(Events::choice_key(e.id, c.k));
      k.push_back(Events::outcome_key(e.id, c.k, false));
      // The bad outcome text is asked for only where a choice carries a risk, as in
      // "ev_fair_yes_bad".
      if (c.risk > 0.0) k.push_back(Events::outcome_key(e.id, c.k, true));
      // A delayed payout can sit among the ordinary effects or the bad ones, so both lists are
      // searched for "later".
      for (const auto* effects : {&c.effects, &c.bad})
        for (const auto& fx : *effects)
          if (fx.op == "later") k.push_back(Events::payout_key(e.id));
    }
  }
  k.push_back(Events::PAYOUT_GENERIC_KEY);
  add("moment_", {"hatched", "emerged", "hunt"});
  add("poll_", {"species", "catch", "decor", "easier"});
  add("tray_", {"fresh", "live"});
  add("legal_", {"terms", "privacy", "support"});
  return k;
}

}  // namespace

// The fixed count has to be changed together with the table, which makes an accidentally dropped
// row visible. The checks are non-fatal, so one run names all the rows that lack a text.
TEST(TextTable, HoldsEveryRowOnceInBothLanguages) {
  EXPECT_EQ(Loc::STRINGS().size(), 557u);
  for (const auto& [key, row] : Loc::STRINGS()) {
    EXPECT_TRUE(row.tr.has_value()) << key << " has no Turkish text";
    EXPECT_TRUE(row.en.has_value()) << key << " has no English text";
  }
  EXPECT_EQ(Loc::STRINGS().at("app_name").en, "Glimmerholt");
  EXPECT_EQ(Loc::STRINGS().at("app_name").tr, "Glimmerholt");
}

// check_texts() returns one line per fault, so an empty result means the column passes.
TEST(TextTable, BothColumnsKeepTheTextRules) {
  for (const std::string lang : {"en", "tr"}) {
    const auto faults = check_texts(column(lang));
    EXPECT_TRUE(faults.empty()) << lang << ":" << join(faults);
  }
}

// The counterpart to the test above: it shows that the checker does report faults. The map holds
// just a few rows, and rows absent from it are not what is being tested.
TEST(TextTable, CheckerCatchesBrokenTexts) {
  const std::map<std::string, std::string> broken = {
      {"bugs_n", "%d bugs"},                   // a placeholder lost
      {"life_stage", "%s: %d"},                // a placeholder of the wrong kind
      {"sub_clean", "%d% clean"},              // lone percent in a formatted row
      {"ail_mould_fix", "Under 70%% please"},  // "%%" in a row never formatted
      {"in_danger", "A %s may eat the %s."},   // the tip has nothing to cut at
      {"play", ""},
      {"Play", "Play"},
      {"no_such_row", "text"},
  };
  const auto faults = check_texts(broken);
  for (const std::string key : {"bugs_n", "life_stage", "sub_clean", "ail_mould_fix", "in_danger",
                                "play", "Play", "no_such_row"}) {
    // A fault line begins with its key and ": ". Matching the separator as well keeps "play" from
    // being satisfied by a fault about a longer key that starts the same way.
    const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.rfind(key + ": ", 0) == 0;
    });
    EXPECT_TRUE(found) << key << " not flagged;" << join(faults);
  }
  // Correct texts must pass too: an escaped percent sign ahead of the number, as Turkish writes
  // it, and one in the middle of a row with several numbers.
  EXPECT_TRUE(
      check_texts({{"sub_clean", "%%%d temiz"}, {"cl_ideal", "%d–%d %% HR · %d–%d°C"}}).empty());
}

TEST(TextTable, HasARowForEveryKeyBuiltAtRunTime) {
  // Lookups alone would also pass if a catalogue were empty and added no keys. The second loop
  // therefore demands sample keys that have to come out of the catalogues.
  const auto keys = runtime_keys();
  for (const auto& key : keys) EXPECT_TRUE(Loc::STRINGS().count(key)) << key;
  // The catalogues really fed the list (one key of each kind that only they produce).
  for (const std::string key :
       {"st_butterfly_larva", "morph_pink", "how_dip", "time_dusk", "zone_rocky", "g_stat_live_fed",
        "ch_legacy_l", "ev_fair_yes_bad", "ev_storm_no_bad", "pay_wallet", "it_dip_net_d", "gnome",
        "weather_wind"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

// A species' own stage row must be reachable and must say something the general row does not.
// "st_butterfly_larva" splits into the prefix "st_butterfly_" and the stage "larva", and is then
// compared with "st_larva".
TEST(TextTable, SpeciesStageRowsBelongToTheSpeciesCycleAndDiffer) {
  int own_rows = 0;
  for (const auto& [key, row] : Loc::STRINGS()) {
    for (const auto& s : species()) {
      const std::string prefix = "st_" + s + "_";
      if (key.rfind(prefix, 0) != 0) continue;
      const std::string stage = key.substr(prefix.size());
      // Skips remainders that are no stage, as when one species id begins another. It also means
      // stage_named() below is given known names only.
      if (std::find(STAGES.begin(), STAGES.end(), stage) == STAGES.end()) continue;
      ++own_rows;
      EXPECT_TRUE(BugDB::has_stage(s, *stage_named(stage)))
          << key << " names a stage the species never reaches";
      const TextRow& general = Loc::STRINGS().at("st_" + stage);
      // A difference in one language is enough to justify the row.
      EXPECT_TRUE(row.en != general.en || row.tr != general.tr) << key << " repeats st_" << stage;
    }
  }
  // An exact count, because the loop would pass without checking anything if no key matched a
  // prefix. It changes whenever such a row is added or removed.
  EXPECT_EQ(own_rows, 16);
}

TEST(TextTable, TurkishNamesThatGoThroughLowerHaveNoCapitalI) {
  // lower() uses the language-independent rule, so "I" would become a dotted "i".
  std::vector<std::string> names = species();
  // Stage rows are gathered by prefix, so new ones are covered without touching this test; the
  // names below have no common prefix and are listed by hand.
  for (const auto& [key, row] : Loc::STRINGS())
    if (key.rfind("st_", 0) == 0) names.push_back(key);
  for (const std::string k : {"kind_insect", "kind_vivarium", "kind_paludarium", "leaf", "fruit",
                              "nectar", "aphids", "fruit_flies", "springtails", "crickets",
                              "mealworms", "ill_mites", "ill_mould", "ill_shed"})
    names.push_back(k);
  for (const auto& key : names) {
    // at() throws for a key without a row, so a misspelt name fails the test instead of being
    // passed over.
    const std::string& tr = *Loc::STRINGS().at(key).tr;
    EXPECT_EQ(tr.find('I'), std::string::npos) << key << ": " << tr;
    // This letter takes two bytes in UTF-8, neither of them a plain I, so it needs a string search
    // of its own.
    EXPECT_EQ(tr.find("İ"), std::string::npos) << key << ": " << tr;
  }
}

// Looking at the last byte is enough: a full stop is one byte in UTF-8 and cannot be part of a
// longer character.
TEST(TextTable, AilmentNamesCarryTheirOwnFullStop) {
  // The warning line reads "<species>: <ailment> See its card." in every language.
  for (const std::string key : {"ill_mites", "ill_mould", "ill_shed"})
    for (const auto& text : {*Loc::STRINGS().at(key).en, *Loc::STRINGS().at(key).tr})
      EXPECT_EQ(text.back(), '.') << key;
}

TEST(TextTable, BuiltInTextsUseOnlyCharactersTheFontsCover) {
  // The Latin interface font is only promised Turkish and English letters, quotation
  // marks and a handful of signs; anything else would be drawn as an empty box.
  const std::u32string signs = U"çğıöşüÇĞİÖŞÜâîûÂÎÛ“”‘’…·×–—°";
  for (const auto& [key, row] : Loc::STRINGS()) {
    for (const auto& text : {*row.en, *row.tr}) {
      // Decoded first, so that a letter such as ğ is compared as one character and not as two
      // bytes.
      for (const char32_t c : eng::utf8_decode(text)) {
        // Printable ASCII only. Line breaks, tabs and other control characters fall outside the
        // range and fail, as they are not among the signs either.
        const bool plain = c >= 0x20 && c < 0x7F;
        EXPECT_TRUE(plain || signs.find(c) != std::u32string::npos)
            << key << ": U+" << std::hex << static_cast<uint32_t>(c) << " in \"" << text << "\"";
      }
    }
  }
}
