// The built-in text table: both columns keep the text rules, and every key the game
// builds from catalogue ids at run time has a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/loc.h"
#include "services/text_check.h"

namespace {

std::map<std::string, std::string> column(const std::string& lang) {
  std::map<std::string, std::string> out;
  for (const auto& [key, row] : Loc::STRINGS()) {
    const auto& text = lang == "tr" ? row.tr : row.en;
    if (text) out[key] = *text;
  }
  return out;
}

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

// The catalogue ids the run-time keys are built from.
const std::vector<std::string> SPECIES = {
    "ladybug", "ant",   "bee",         "grasshopper", "snail",     "butterfly", "lizard",
    "dragonfly", "firefly", "snake", "stag_beetle", "mantis", "woodlouse", "diving_beetle"};
const std::set<std::string> COMPLETE_CYCLE = {"ladybug",   "ant",         "bee",          "butterfly",
                                              "firefly",   "stag_beetle", "diving_beetle"};
std::vector<std::string> stages_of(const std::string& species) {
  if (COMPLETE_CYCLE.count(species)) return {"egg", "larva", "pupa", "adult"};
  return {"egg", "nymph", "adult"};
}
const std::vector<std::string> STAGES = {"egg", "larva", "nymph", "pupa", "adult"};

struct Goal {
  std::string t, k;
};
const std::vector<Goal> CHAPTER_GOALS = {
    {"caught", ""},      {"stat", "fed"},    {"stat", "refills"}, {"stat", "misted"},
    {"stat", "spotless"}, {"young", ""},     {"bred", ""},        {"stat", "live_fed"},
    {"cultures", ""},    {"kind", "vivarium"}, {"species", "lizard"}, {"kind", "paludarium"},
    {"species", "dragonfly"}, {"legendary", ""}, {"stat", "sold"}, {"found", ""}};

struct Event {
  std::string id;
  std::vector<std::string> risky;   // choices that carry a risk
  bool pays_later;                  // makes a delayed payout
};
const std::vector<Event> EVENTS = {
    {"loan", {"yes"}, true},    {"kid_buyer", {}, false}, {"school", {}, false},
    {"storm", {"no"}, false},   {"wallet", {}, true},     {"club", {}, false},
    {"flea", {}, false},        {"egg_deal", {}, false},  {"aphid_plague", {}, false},
    {"fair", {"yes"}, true}};

// Every key the game composes from ids, the way its callers compose them.
std::vector<std::string> runtime_keys() {
  std::vector<std::string> k;
  auto add = [&](const std::string& prefix, const std::vector<std::string>& ids,
                 const std::string& suffix = "") {
    for (const auto& id : ids) k.push_back(prefix + id + suffix);
  };
  add("", SPECIES);
  add("desc_", SPECIES);
  add("", {"common", "rare", "legendary"});
  for (const auto& s : SPECIES)
    for (const auto& g : stages_of(s)) {
      const std::string own = "st_" + s + "_" + g;
      k.push_back(Loc::STRINGS().count(own) ? own : "st_" + g);
    }
  add("st_", STAGES);
  add("grow_", STAGES);
  add("hint_", STAGES);
  k.push_back("hint_full");
  add("morph_", {"yellow", "albino", "melanistic", "blue", "pink"});
  add("ill_", {"mites", "mould", "shed"});
  add("ail_", {"mites", "mould", "shed"}, "_fix");
  k.push_back("ail_mites_drops");
  add("kind_", {"insect", "vivarium", "paludarium"});
  add("kind_desc_", {"insect", "vivarium", "paludarium"});
  add("", {"leaf", "fruit", "nectar", "aphids", "fruit_flies", "springtails", "crickets",
           "mealworms"});
  add("", {"fern", "fern_small", "moss_rock", "pebble", "branch", "stump", "gazania",
           "celandine", "shrub", "sorrel", "glow_mushrooms", "crystal"});
  add("", {"forest", "sand", "moss"});
  add("", {"lamp", "binder", "magnifier", "plant", "clay_pot", "watering_can", "gnome",
           "apple"});
  const std::vector<std::string> items = {"lure_fruit", "lure_light", "lure_log", "incubator",
                                          "mite_drops", "trap_cup",   "dip_net",  "backdrop"};
  add("it_", items);
  add("it_", items, "_d");
  add("heat_", {"0", "1", "2"});
  add("heat_lvl_", {"0", "1", "2"});
  add("weather_", {"clear", "cloudy", "rain", "wind"});
  add("season_", {"spring", "summer", "autumn", "winter"});
  add("zone_", {"yard", "meadow", "thicket", "rocky", "pond"});
  add("time_", {"day", "dusk", "night"});
  add("how_", {"stone", "dip"});
  add("q_", {"catch", "feed", "clean"});
  for (const auto& g : CHAPTER_GOALS) k.push_back(g.t == "stat" ? "g_stat_" + g.k : "g_" + g.t);
  const std::vector<std::string> chapters = {"welcome", "care",   "change", "hunt",
                                             "dry",     "pond",   "legend", "legacy"};
  add("ch_", chapters, "_t");
  add("ch_", chapters, "_l");
  for (const auto& e : EVENTS) {
    const std::string stem = "ev_" + e.id + "_";
    k.push_back(stem + "t");
    k.push_back(stem + "b");
    for (const std::string choice : {"yes", "no"}) {
      k.push_back(stem + choice);
      k.push_back(stem + choice + "_ok");
    }
    for (const auto& choice : e.risky) k.push_back(stem + choice + "_bad");
    if (e.pays_later) k.push_back("pay_" + e.id);
  }
  k.push_back("pay_generic");
  add("moment_", {"hatched", "emerged", "hunt"});
  add("poll_", {"species", "catch", "decor", "easier"});
  add("tray_", {"fresh", "live"});
  add("legal_", {"terms", "privacy", "support"});
  return k;
}

}  // namespace

TEST(TextTable, HoldsEveryRowOnceInBothLanguages) {
  EXPECT_EQ(Loc::STRINGS().size(), 556u);
  for (const auto& [key, row] : Loc::STRINGS()) {
    EXPECT_TRUE(row.tr.has_value()) << key << " has no Turkish text";
    EXPECT_TRUE(row.en.has_value()) << key << " has no English text";
  }
  EXPECT_EQ(Loc::STRINGS().at("app_name").en, "Glimmerholt");
  EXPECT_EQ(Loc::STRINGS().at("app_name").tr, "Glimmerholt");
}

TEST(TextTable, BothColumnsKeepTheTextRules) {
  for (const std::string lang : {"en", "tr"}) {
    const auto faults = check_texts(column(lang));
    EXPECT_TRUE(faults.empty()) << lang << ":" << join(faults);
  }
}

TEST(TextTable, CheckerCatchesBrokenTexts) {
  const std::map<std::string, std::string> broken = {
      {"bugs_n", "%d bugs"},                  // a placeholder lost
      {"life_stage", "%s: %d"},               // a placeholder of the wrong kind
      {"sub_clean", "%d% clean"},             // lone percent in a formatted row
      {"ail_mould_fix", "Under 70%% please"},  // "%%" in a row never formatted
      {"in_danger", "A %s may eat the %s."},  // the tip has nothing to cut at
      {"play", ""},
      {"Play", "Play"},
      {"no_such_row", "text"},
  };
  const auto faults = check_texts(broken);
  for (const std::string key : {"bugs_n", "life_stage", "sub_clean", "ail_mould_fix",
                                "in_danger", "play", "Play", "no_such_row"}) {
    const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.rfind(key + ": ", 0) == 0;
    });
    EXPECT_TRUE(found) << key << " not flagged;" << join(faults);
  }
  EXPECT_TRUE(check_texts({{"sub_clean", "%%%d temiz"}, {"cl_ideal", "%d–%d %% HR · %d–%d°C"}})
                  .empty());
}

TEST(TextTable, HasARowForEveryKeyBuiltAtRunTime) {
  const auto keys = runtime_keys();
  for (const auto& key : keys) EXPECT_TRUE(Loc::STRINGS().count(key)) << key;
}

TEST(TextTable, SpeciesStageRowsBelongToTheSpeciesCycleAndDiffer) {
  int own_rows = 0;
  for (const auto& [key, row] : Loc::STRINGS()) {
    for (const auto& s : SPECIES) {
      const std::string prefix = "st_" + s + "_";
      if (key.rfind(prefix, 0) != 0) continue;
      const std::string stage = key.substr(prefix.size());
      if (std::find(STAGES.begin(), STAGES.end(), stage) == STAGES.end()) continue;
      ++own_rows;
      const auto cycle = stages_of(s);
      EXPECT_NE(std::find(cycle.begin(), cycle.end(), stage), cycle.end())
          << key << " names a stage the species never reaches";
      const TextRow& general = Loc::STRINGS().at("st_" + stage);
      EXPECT_TRUE(row.en != general.en || row.tr != general.tr) << key << " repeats st_" << stage;
    }
  }
  EXPECT_EQ(own_rows, 16);
}

TEST(TextTable, TurkishNamesThatGoThroughLowerHaveNoCapitalI) {
  // lower() uses the language-independent rule, so "I" would become a dotted "i".
  std::vector<std::string> names = SPECIES;
  for (const auto& [key, row] : Loc::STRINGS())
    if (key.rfind("st_", 0) == 0) names.push_back(key);
  for (const std::string k : {"kind_insect", "kind_vivarium", "kind_paludarium", "leaf",
                              "fruit", "nectar", "aphids", "fruit_flies", "springtails",
                              "crickets", "mealworms", "ill_mites", "ill_mould", "ill_shed"})
    names.push_back(k);
  for (const auto& key : names) {
    const std::string& tr = *Loc::STRINGS().at(key).tr;
    EXPECT_EQ(tr.find('I'), std::string::npos) << key << ": " << tr;
    EXPECT_EQ(tr.find("İ"), std::string::npos) << key << ": " << tr;
  }
}

TEST(TextTable, AilmentNamesCarryTheirOwnFullStop) {
  // The warning line reads "<species>: <ailment> See its card." in every language.
  for (const std::string key : {"ill_mites", "ill_mould", "ill_shed"})
    for (const auto& text : {*Loc::STRINGS().at(key).en, *Loc::STRINGS().at(key).tr})
      EXPECT_EQ(text.back(), '.') << key;
}
