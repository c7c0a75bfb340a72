/*
 * Keeps the creature rules as constant tables and answers questions about them: who appears where
 * and when, what each stage eats, how it grows and how large it is shown. Callers name a species
 * by its string; each lookup scans a table, and an unknown name gets a fallback or an empty
 * answer, not an error. The random picks scale table weights by rarity, and the habitat pick also
 * by daypart and a caller's factor, before one shared weighted walk chooses. Display sizes come
 * from real length, model length and a ratio per stage. The one value here that can change at run
 * time is the forced daypart, which overrides the clock.
 */
#include "state/bug_db.h"

#include <algorithm>
#include <cmath>

#include "state/seams.h"

namespace glim {

using std::string_view;

namespace {

// Negative, so the `v > 0.0` tests in model_cm() and desk_scale() reject it.
constexpr double ABSENT = -1.0;

// The first row doubles as the answer of info() for an unknown species, so reordering changes that
// fallback. Keep time_count in step with time_list; a count of 0 is read as active at any hour.
// Fields a row leaves out take the defaults of SpeciesRow.
constexpr SpeciesRow INFO_ROWS[] = {
    {.type = "ladybug",
     .rarity = Rarity::common,
     .r = 0.026,
     .reward = 15,
     .speed = 0.07,
     .flee = 0.9,
     .zone = 0.26,
     .marker = 1.0,
     .time_list = {Daypart::day, Daypart::dusk},
     .time_count = 2},
    {.type = "ant",
     .rarity = Rarity::common,
     .r = 0.024,
     .reward = 10,
     .speed = 0.16,
     .flee = 1.0,
     .zone = 0.2,
     .marker = 1.3,
     .time_list = {Daypart::day, Daypart::dusk, Daypart::night},
     .time_count = 3},
    {.type = "bee",
     .rarity = Rarity::common,
     .r = 0.026,
     .reward = 15,
     .speed = 0.5,
     .flee = 1.2,
     .zone = 0.22,
     .marker = 1.3,
     .time_list = {Daypart::day},
     .time_count = 1,
     .fly = true,
     .photo = 0.24,
     .shadow = 0.08},
    {.type = "grasshopper",
     .rarity = Rarity::common,
     .r = 0.03,
     .reward = 15,
     .speed = 0.22,
     .flee = 1.1,
     .zone = 0.22,
     .marker = 1.25,
     .time_list = {Daypart::day, Daypart::dusk},
     .time_count = 2,
     .photo = 0.27,
     .shadow = 0.09},
    {.type = "snail",
     .rarity = Rarity::common,
     .r = 0.03,
     .reward = 10,
     .speed = 0.02,
     .flee = 0.5,
     .zone = 0.32,
     .marker = 0.7,
     .time_list = {Daypart::dusk, Daypart::night, Daypart::day},
     .time_count = 3,
     .photo = 0.25,
     .shadow = 0.08},
    {.type = "butterfly",
     .rarity = Rarity::rare,
     .r = 0.045,
     .reward = 30,
     .speed = 0.7,
     .flee = 1.6,
     .zone = 0.16,
     .marker = 1.5,
     .time_list = {Daypart::day},
     .time_count = 1,
     .fly = true,
     .photo = 0.5,
     .shadow = 0.12},
    {.type = "lizard",
     .rarity = Rarity::rare,
     .r = 0.06,
     .reward = 40,
     .speed = 0.35,
     .flee = 1.4,
     .zone = 0.17,
     .marker = 1.45,
     .time_list = {Daypart::day, Daypart::dusk},
     .time_count = 2,
     .photo = 0.5,
     .shadow = 0.16},
    {.type = "dragonfly",
     .rarity = Rarity::rare,
     .r = 0.05,
     .reward = 35,
     .speed = 0.9,
     .flee = 1.7,
     .zone = 0.15,
     .marker = 1.6,
     .time_list = {Daypart::day},
     .time_count = 1,
     .fly = true,
     .photo = 0.42,
     .shadow = 0.12},
    {.type = "firefly",
     .rarity = Rarity::rare,
     .r = 0.024,
     .reward = 35,
     .speed = 0.25,
     .flee = 1.0,
     .zone = 0.2,
     .marker = 1.2,
     .time_list = {Daypart::dusk, Daypart::night},
     .time_count = 2,
     .fly = true,
     .photo = 0.22,
     .shadow = 0.06},
    {.type = "snake",
     .rarity = Rarity::legendary,
     .r = 0.08,
     .reward = 60,
     .speed = 0.22,
     .flee = 1.6,
     .zone = 0.13,
     .marker = 1.6,
     .time_list = {Daypart::day, Daypart::dusk},
     .time_count = 2,
     .photo = 1.15,
     .shadow = 0.4,
     .desk = 0.34},
    {.type = "stag_beetle",
     .rarity = Rarity::legendary,
     .r = 0.045,
     .reward = 70,
     .speed = 0.09,
     .flee = 1.2,
     .zone = 0.14,
     .marker = 1.55,
     .time_list = {Daypart::dusk, Daypart::night},
     .time_count = 2,
     .photo = 0.32,
     .shadow = 0.12},
    {.type = "mantis",
     .rarity = Rarity::legendary,
     .r = 0.04,
     .reward = 70,
     .speed = 0.08,
     .flee = 1.0,
     .zone = 0.13,
     .marker = 1.6,
     .time_list = {Daypart::day},
     .time_count = 1,
     .photo = 0.27,
     .shadow = 0.12},
    {.type = "woodlouse",
     .rarity = Rarity::common,
     .r = 0.022,
     .reward = 12,
     .speed = 0.05,
     .flee = 0.8,
     .zone = 0.3,
     .marker = 0.9,
     .time_list = {Daypart::day, Daypart::dusk, Daypart::night},
     .time_count = 3,
     .photo = 0.2,
     .shadow = 0.07},
    {.type = "diving_beetle",
     .rarity = Rarity::rare,
     .r = 0.035,
     .reward = 40,
     .speed = 0.12,
     .flee = 1.0,
     .zone = 0.18,
     .marker = 1.4,
     .time_list = {Daypart::day, Daypart::dusk, Daypart::night},
     .time_count = 3,
     .photo = 0.27,
     .shadow = 0.1},
};

// The ids are matched as plain strings against the food names in the preference lists, so a
// renamed id must be changed there too. "springtails" appears in just one of them, the firefly's
// larval list.
constexpr LiveFoodRow LIVE_ROWS[] = {
    {.id = "aphids", .cost = 0, .max = 120, .grow = 0.004, .portion = 10, .start = 40},
    {.id = "fruit_flies", .cost = 80, .max = 150, .grow = 0.0035, .portion = 12, .start = 30},
    {.id = "springtails", .cost = 60, .max = 200, .grow = 0.003, .portion = 15, .start = 40},
    {.id = "crickets", .cost = 0, .max = 40, .grow = 0.0012, .portion = 3, .start = 15},
    {.id = "mealworms", .cost = 120, .max = 60, .grow = 0.001, .portion = 4, .start = 16},
};

struct PrefRow {
  string_view type;
  std::span<const FoodPref> prefs;
};

// These lists hold 1.0 for a favourite and 0.5 for a food that will do; a food not listed counts
// as 0.
constexpr FoodPref P_BUTTERFLY[] = {{"nectar", 1.0}, {"fruit", 0.5}};
constexpr FoodPref P_LADYBUG[] = {{"aphids", 1.0}, {"leaf", 0.5}, {"nectar", 0.5}};
constexpr FoodPref P_ANT[] = {
    {"nectar", 1.0}, {"mealworms", 1.0}, {"fruit", 0.5}, {"fruit_flies", 0.5}};
constexpr FoodPref P_LIZARD[] = {{"crickets", 1.0}, {"mealworms", 1.0}};
constexpr FoodPref P_SNAKE[] = {{"mealworms", 1.0}, {"crickets", 0.5}};
constexpr FoodPref P_BEE[] = {{"nectar", 1.0}, {"fruit", 0.5}};
constexpr FoodPref P_GRASSHOPPER[] = {{"leaf", 1.0}, {"fruit", 0.5}};
constexpr FoodPref P_SNAIL[] = {{"leaf", 1.0}, {"fruit", 1.0}};
constexpr FoodPref P_DRAGONFLY[] = {{"fruit_flies", 1.0}, {"crickets", 0.5}};
constexpr FoodPref P_FIREFLY[] = {{"nectar", 1.0}, {"leaf", 0.5}};
constexpr FoodPref P_STAG[] = {{"fruit", 1.0}, {"nectar", 0.5}};
constexpr FoodPref P_MANTIS[] = {{"crickets", 1.0}, {"fruit_flies", 1.0}};
constexpr FoodPref P_WOODLOUSE[] = {{"leaf", 1.0}, {"fruit", 0.5}};
constexpr FoodPref P_DIVING[] = {{"mealworms", 1.0}, {"crickets", 1.0}};

// A species without a row here has a preference of 0 for every food.
constexpr PrefRow FOOD_PREF[] = {
    {"butterfly", P_BUTTERFLY},     {"ladybug", P_LADYBUG},      {"ant", P_ANT},
    {"lizard", P_LIZARD},           {"snake", P_SNAKE},          {"bee", P_BEE},
    {"grasshopper", P_GRASSHOPPER}, {"snail", P_SNAIL},          {"dragonfly", P_DRAGONFLY},
    {"firefly", P_FIREFLY},         {"stag_beetle", P_STAG},     {"mantis", P_MANTIS},
    {"woodlouse", P_WOODLOUSE},     {"diving_beetle", P_DIVING},
};

// Habitat weights are relative and stand before the rarity factor: in the yard the butterfly's 3
// becomes 3 * 0.45 = 1.35 against the ladybug's 5. The woodlouse and the diving beetle are in no
// habitat list; they come from the stone, trap and dip tables.
constexpr WeightEntry H_YARD[] = {{"ladybug", 5}, {"ant", 4},      {"butterfly", 3},
                                  {"bee", 3},     {"snail", 3},    {"grasshopper", 2},
                                  {"firefly", 2}, {"dragonfly", 1}};
constexpr WeightEntry H_MEADOW[] = {{"butterfly", 5},   {"ladybug", 3}, {"ant", 2},    {"bee", 4},
                                    {"grasshopper", 4}, {"mantis", 1},  {"firefly", 3}};
constexpr WeightEntry H_THICKET[] = {{"lizard", 3},  {"ant", 3},    {"butterfly", 2},
                                     {"ladybug", 1}, {"snail", 3},  {"stag_beetle", 1},
                                     {"mantis", 1},  {"firefly", 2}};
constexpr WeightEntry H_ROCKY[] = {
    {"lizard", 4}, {"snake", 2}, {"ant", 2}, {"grasshopper", 2}, {"stag_beetle", 1}};
constexpr WeightEntry H_POND[] = {{"snake", 3},     {"butterfly", 3}, {"lizard", 1},
                                  {"dragonfly", 4}, {"snail", 2},     {"firefly", 2}};

struct HabitatRow {
  string_view zone;
  WeightTable table;
};
// The first row is also what habitat() returns for an unknown zone.
constexpr HabitatRow HABITAT[] = {{"yard", H_YARD},
                                  {"meadow", H_MEADOW},
                                  {"thicket", H_THICKET},
                                  {"rocky", H_ROCKY},
                                  {"pond", H_POND}};
// Repeats the zone names of HABITAT in the same order; a new zone has to be added to both.
constexpr string_view HABITAT_ZONES[] = {"yard", "meadow", "thicket", "rocky", "pond"};

// Drawn through pick_from(), which ignores the daypart. After rarity the weights are 6, 3, 2 and
// 0.15, so a stag beetle turns up in about 1.3% of draws; the trap's weight of 3 raises that to
// about 4.3%.
constexpr WeightEntry STONE_ROWS[] = {
    {"woodlouse", 6}, {"ant", 3}, {"snail", 2}, {"stag_beetle", 1}};
constexpr WeightEntry TRAP_ROWS[] = {
    {"woodlouse", 4}, {"ant", 4}, {"snail", 2}, {"stag_beetle", 3}};
// Both rare species are scaled by 0.45, giving 1.8, 1.35 and 3, so the snail is the likeliest
// result at about 49%.
constexpr WeightEntry DIP_ROWS[] = {{"diving_beetle", 4}, {"dragonfly", 3}, {"snail", 3}};

// Larval lists replace the adult list and are not merged with it; see stage_pref().
constexpr FoodPref L_LADYBUG[] = {{"aphids", 1.0}, {"leaf", 0.5}};
constexpr FoodPref L_ANT[] = {{"nectar", 1.0}, {"fruit_flies", 1.0}, {"fruit", 0.5}};
constexpr FoodPref L_BEE[] = {{"nectar", 1.0}};
constexpr FoodPref L_BUTTERFLY[] = {{"leaf", 1.0}};
constexpr FoodPref L_FIREFLY[] = {{"springtails", 1.0}, {"leaf", 0.5}};
constexpr FoodPref L_STAG[] = {{"leaf", 1.0}, {"fruit", 1.0}};
constexpr FoodPref L_DIVING[] = {{"mealworms", 1.0}, {"crickets", 0.5}};

// The flag after the name selects the full or the simple stage cycle. Then come the looks of
// larva, pupa and nymph, and the egg's name. An empty look makes look() answer "young"; an empty
// food list makes a larva eat what the adult eats.
constexpr LifeRow LIFE_ROWS[] = {
    {"ladybug", true, "ladybug_larva", "ladybug_pupa", "", "ladybug", L_LADYBUG},
    {"ant", true, "grub_small", "cocoon", "", "ant", L_ANT},
    {"bee", true, "grub_small", "pupa_white", "", "bee", L_BEE},
    {"butterfly", true, "caterpillar", "chrysalis", "", "butterfly", L_BUTTERFLY},
    {"firefly", true, "firefly_larva", "pupa_white", "", "firefly", L_FIREFLY},
    {"stag_beetle", true, "grub", "pupa_white", "", "stag_beetle", L_STAG},
    {"diving_beetle", true, "diving_larva", "pupa_white", "", "diving_beetle", L_DIVING},
    {"grasshopper", false, "", "", "", "pod", {}},
    {"mantis", false, "", "", "", "ootheca", {}},
    {"dragonfly", false, "", "", "dragon_nymph", "dragonfly", {}},
    {"snail", false, "", "", "", "snail", {}},
    {"lizard", false, "", "", "", "lizard", {}},
    {"snake", false, "", "", "", "snake", {}},
    {"woodlouse", false, "", "", "", "woodlouse", {}},
};

// Shares its stage column names with SizeRow so that by_stage() can read both. The order differs,
// though: adult is last here and first there, which matters because the rows are filled by
// position.
struct StageTimeRow {
  Rarity rarity;
  double egg, larva, nymph, pupa, adult;
  int64_t reward;
};
constexpr StageTimeRow STAGE_TIMES[] = {
    {Rarity::common, 300, 600, 600, 360, 1200, 15},
    {Rarity::rare, 420, 840, 840, 480, 1500, 25},
    {Rarity::legendary, 600, 1200, 1200, 600, 1800, 40},
};

struct SizeRow {
  string_view type;
  double real_cm;
  double adult, egg, larva, pupa, nymph;  // MODEL_CM; ABSENT where the stage has none
};
// Where nymph equals adult (snail, lizard, snake, mantis, woodlouse), both stages are scaled from
// the same model length.
constexpr SizeRow SIZES[] = {
    {"ladybug", 0.8, 8.45, 4.41, 4.03, 4.49, ABSENT},
    {"ant", 0.9, 9.07, 1.97, 2.23, 1.79, ABSENT},
    {"bee", 1.5, 7.44, 1.71, 2.23, 2.7, ABSENT},
    {"grasshopper", 4.5, 12.66, 3.01, ABSENT, ABSENT, 12.43},
    {"snail", 4.5, 7.73, 2.21, ABSENT, ABSENT, 7.73},
    {"butterfly", 5.5, 13.74, 4.41, 6.37, 4.37, ABSENT},
    {"lizard", 20.0, 28.26, 2.75, ABSENT, ABSENT, 28.26},
    {"dragonfly", 8.0, 18.57, 2.2, ABSENT, ABSENT, 4.29},
    {"firefly", 1.4, 6.39, 1.64, 4.26, 2.7, ABSENT},
    {"snake", 87.0, 87.04, 3.21, ABSENT, ABSENT, 87.04},
    {"stag_beetle", 6.5, 10.8, 2.15, 4.39, 2.7, ABSENT},
    {"mantis", 8.0, 12.85, 4.4, ABSENT, ABSENT, 12.85},
    {"woodlouse", 1.4, 5.9, 1.51, ABSENT, ABSENT, 5.9},
    {"diving_beetle", 3.0, 9.25, 1.98, 5.66, 2.7, ABSENT},
};

// Length of a young stage relative to the adult's desk length. Rows here override the general
// ratios in desk_scale(); a pair not listed, such as the firefly's pupa, uses those.
struct YoungRelRow {
  string_view type;
  Stage stage;
  double rel;
};
constexpr YoungRelRow YOUNG_REL_TYPE[] = {
    {"butterfly", Stage::larva, 0.8},   {"butterfly", Stage::pupa, 0.45},
    {"stag_beetle", Stage::larva, 1.1}, {"stag_beetle", Stage::pupa, 0.7},
    {"firefly", Stage::larva, 1.1},     {"ant", Stage::larva, 0.55},
    {"ant", Stage::pupa, 0.6},          {"bee", Stage::larva, 0.6},
    {"bee", Stage::pupa, 0.7},          {"dragonfly", Stage::nymph, 0.45},
};

struct MorphRow {
  string_view type;
  string_view morph;
};
constexpr MorphRow MORPHS[] = {{"ladybug", "yellow"},   {"lizard", "albino"},
                               {"snake", "melanistic"}, {"butterfly", "blue"},
                               {"grasshopper", "pink"}, {"mantis", "pink"}};

struct ClimateRow {
  string_view type;
  double h0, h1, t0, t1;
};
// Comfortable humidity from h0 to h1 and temperature from t0 to t1, both ends included; comfort()
// falls off outside them.
constexpr ClimateRow CLIMATES[] = {
    {"ladybug", 45, 70, 18, 26},     {"ant", 40, 65, 20, 28},
    {"bee", 35, 60, 22, 30},         {"grasshopper", 30, 50, 24, 32},
    {"snail", 70, 95, 16, 24},       {"butterfly", 55, 80, 22, 28},
    {"lizard", 30, 50, 26, 34},      {"dragonfly", 65, 90, 20, 27},
    {"firefly", 70, 90, 18, 25},     {"snake", 40, 60, 24, 30},
    {"stag_beetle", 60, 85, 18, 25}, {"mantis", 50, 70, 24, 30},
    {"woodlouse", 70, 95, 15, 24},   {"diving_beetle", 75, 95, 16, 24},
};

struct PreyRow {
  string_view predator;
  WeightTable prey;
};
// These weights are returned as they stand by eats(); unlike the habitat weights they are not
// scaled by rarity.
constexpr WeightEntry PREY_SNAKE[] = {{"lizard", 1.0}};
constexpr WeightEntry PREY_LIZARD[] = {
    {"ant", 0.5}, {"ladybug", 0.5}, {"grasshopper", 0.6}, {"bee", 0.4}, {"snail", 0.3}};
constexpr WeightEntry PREY_MANTIS[] = {{"butterfly", 0.6},   {"bee", 0.6},      {"firefly", 0.6},
                                       {"grasshopper", 0.4}, {"ladybug", 0.25}, {"ant", 0.25}};
constexpr PreyRow PREY[] = {
    {"snake", PREY_SNAKE}, {"lizard", PREY_LIZARD}, {"mantis", PREY_MANTIS}};

// Compares the chosen string column and returns the first match, so a duplicate key further down
// would have no effect. The pointer leads into a constant table and stays valid for the whole run;
// null means no match.
template <class Row, size_t N, class Key>
const Row* find_row(const Row (&rows)[N], Key key, string_view Row::*field) {
  for (const Row& r : rows) {
    if (r.*field == key) return &r;
  }
  return nullptr;
}

const LifeRow* life_row(string_view type) {
  return find_row(LIFE_ROWS, type, &LifeRow::type);
}
const SizeRow* size_row(string_view type) {
  return find_row(SIZES, type, &SizeRow::type);
}

// The value of a row with one column per stage; `none` for a stage of no column.
template <class Row>
double by_stage(const Row& r, Stage stage, double none) {
  switch (stage) {
    case Stage::adult:
      return r.adult;
    case Stage::egg:
      return r.egg;
    case Stage::larva:
      return r.larva;
    case Stage::pupa:
      return r.pupa;
    case Stage::nymph:
      return r.nymph;
    case Stage::other:
      break;
  }
  return none;
}

// Gives a negative value both for a stage the species lacks and for Stage::other, so callers need
// just the one test for a positive length.
double size_of(const SizeRow& s, Stage stage) {
  return by_stage(s, stage, ABSENT);
}

// One draw over (type, weight) candidates: the walk that both draws share.
template <class It>
std::string draw(It begin, It end, double total, eng::Random& rng) {
  // An empty list returns before the generator is used, so it does not shift later random results.
  if (begin == end) return "";
  // Picks a point on the line of all weights and walks until it is used up. With weights 5 and
  // 1.35 and a draw of 0.9, x starts at 5.715, drops to 0.715 and then to -0.635, so the second
  // entry wins.
  double x = rng.randf() * total;
  for (It it = begin; it != end; ++it) {
    x -= it->weight;
    // The test includes 0, so a total of 0 picks the first entry.
    if (x <= 0.0) return std::string(it->type);
  }
  // Reached when rounding leaves a tiny remainder after the last entry.
  return std::string(begin->type);
}

}  // namespace

const std::span<const SpeciesRow> BugDB::INFO{INFO_ROWS};
const std::span<const LiveFoodRow> BugDB::LIVE{LIVE_ROWS};
const std::span<const LifeRow> BugDB::LIFE{LIFE_ROWS};
const WeightTable BugDB::STONE{STONE_ROWS};
const WeightTable BugDB::TRAP{TRAP_ROWS};
const WeightTable BugDB::DIP{DIP_ROWS};
// While set, daypart() ignores the clock, and active_now() and pick() follow it.
std::optional<Daypart> BugDB::forced_daypart;

// ---- species rows ----

const SpeciesRow& BugDB::info(string_view type) {
  const SpeciesRow* row = find_row(INFO_ROWS, type, &SpeciesRow::type);
  // An unknown species is treated as the first row, the ladybug. Callers that need to tell the
  // difference ask known(); stage_radius() and desk_cm() search the table themselves to use
  // fallbacks of their own.
  return row ? *row : INFO_ROWS[0];
}

bool BugDB::known(string_view type) {
  return find_row(INFO_ROWS, type, &SpeciesRow::type) != nullptr;
}

bool BugDB::flyer(string_view type) {
  return info(type).fly;
}

// A factor on a table weight, not a probability in itself: the real chance depends on what else is
// in the draw.
double BugDB::rarity_chance(Rarity rarity) {
  if (rarity == Rarity::rare) return 0.45;
  if (rarity == Rarity::legendary) return 0.15;
  return 1.0;
}

// ---- dayparts ----

Daypart BugDB::daypart_at_hour(int h) {
  // Hours 6 to 17 are day, 5 and 18 to 20 are dusk, and the rest, including values outside 0 to
  // 23, are night.
  if (h >= 6 && h < 18) return Daypart::day;
  if ((h >= 18 && h < 21) || h == 5) return Daypart::dusk;
  return Daypart::night;
}

Daypart BugDB::daypart(const eng::Clock& clock) {
  if (forced_daypart) return *forced_daypart;
  double u = clock.unix_time();
  // Converting NaN or infinity to an integer is undefined in C++, so such a time is replaced by 0
  // first.
  if (!std::isfinite(u)) u = 0.0;
  // Rounds down, so that a fraction before 1970 lands in the right second (-0.5 becomes -1). The
  // offset is added before the split into hours, which makes the hour local.
  int64_t local = int64_t(std::floor(u)) + clock.tz_offset_seconds(u);
  return daypart_at_hour(eng::civil_from_unix(local).hour);
}

// An unknown species follows the ladybug's hours through info().
bool BugDB::active_now(string_view type, const eng::Clock& clock) {
  const SpeciesRow& row = info(type);
  if (row.time_count == 0) return true;
  const Daypart part = daypart(clock);
  for (Daypart t : row.time()) {
    if (t == part) return true;
  }
  return false;
}

// ---- foods ----

const LiveFoodRow* BugDB::live(string_view food) {
  return find_row(LIVE_ROWS, food, &LiveFoodRow::id);
}

bool BugDB::is_live(string_view food) {
  return live(food) != nullptr;
}

// Returns 0 both for an unknown species and for a food it does not list; the two cannot be told
// apart.
double BugDB::pref(string_view type, string_view food) {
  const PrefRow* row = find_row(FOOD_PREF, type, &PrefRow::type);
  if (!row) return 0.0;
  for (const FoodPref& p : row->prefs) {
    if (p.food == food) return p.value;
  }
  return 0.0;
}

// Eggs and pupae eat nothing. Nymphs, and larvae without a list of their own, use the adult's
// preferences.
double BugDB::stage_pref(string_view type, Stage stage, string_view food) {
  if (dormant(stage)) return 0.0;
  if (stage == Stage::larva) {
    const LifeRow* row = life_row(type);
    if (row && !row->larval_food.empty()) {
      for (const FoodPref& p : row->larval_food) {
        if (p.food == food) return p.value;
      }
      // Does not fall through to the adult list: mealworms count 1.0 for an adult ant but 0 for
      // its larva.
      return 0.0;
    }
  }
  return pref(type, food);
}

// ---- draws ----

std::string BugDB::pick_from(WeightTable table, eng::Random& rng) {
  // Applies rarity and nothing else: no daypart and no filter on legendary species. An empty table
  // gives an empty string.
  std::vector<WeightEntry> weighted;
  weighted.reserve(table.size());
  double total = 0.0;
  for (const WeightEntry& e : table) {
    double w = e.weight * rarity_chance(info(e.type).rarity);
    weighted.push_back({e.type, w});
    total += w;
  }
  return draw(weighted.begin(), weighted.end(), total, rng);
}

WeightTable BugDB::habitat(string_view zone) {
  const HabitatRow* row = find_row(HABITAT, zone, &HabitatRow::zone);
  return row ? row->table : HABITAT[0].table;
}

std::span<const string_view> BugDB::habitat_zones() {
  return HABITAT_ZONES;
}

// Keeps the species active in the current daypart, weighs them by table, rarity and the caller's
// factor, and draws one. An unknown zone draws from the yard.
std::string BugDB::pick(string_view zone, eng::Random& rng, const eng::Clock& clock,
                        bool allow_legendary, const WeightFn& weight) {
  WeightTable table = habitat(zone);
  const Daypart part = daypart(clock);
  std::vector<WeightEntry> candidates;
  candidates.reserve(table.size());
  double total = 0.0;
  for (const WeightEntry& e : table) {
    const SpeciesRow& row = info(e.type);
    bool about = row.time_count == 0;
    for (Daypart t : row.time()) about = about || t == part;
    if (!about) continue;
    if (!allow_legendary && row.rarity == Rarity::legendary) continue;
    double w = e.weight * rarity_chance(row.rarity);
    if (weight) {
      double m = weight(e.type);
      // A factor that is not finite becomes 0 and so cannot spoil the total. The species stays a
      // candidate: if every factor is 0, the list is not empty, and the first candidate is drawn.
      w *= std::isfinite(m) ? m : 0.0;
    }
    candidates.push_back({e.type, w});
    total += w;
  }
  // Falls back to the whole zone with its plain weights, without daypart, rarity or the caller's
  // factor. With the present tables every zone has a common species active in all three dayparts
  // (the ant, or the snail at the pond), so this matters when the tables change.
  if (candidates.empty()) {
    total = 0.0;
    for (const WeightEntry& e : table) {
      candidates.push_back(e);
      total += e.weight;
    }
  }
  return draw(candidates.begin(), candidates.end(), total, rng);
}

// Names the way to find the species that no habitat list holds; empty for the others. The views
// point at literals and stay valid.
string_view BugDB::method_only(string_view type) {
  if (type == "woodlouse") return "stone";
  if (type == "diving_beetle") return "dip";
  return "";
}

// A dragonfly taken from the water is still a nymph; the other species of the dip table come up as
// adults.
Stage BugDB::dip_stage(string_view type) {
  return type == "dragonfly" ? Stage::nymph : Stage::adult;
}

// ---- homes and stages ----

std::string BugDB::home(string_view type) {
  if (type == "snake" || type == "lizard") return "vivarium";
  if (type == "dragonfly") return "paludarium";
  return "insect";
}

std::span<const Stage> BugDB::stages(string_view type) {
  // A species without a life row gets the full cycle.
  const LifeRow* row = life_row(type);
  if (row && !row->complete) return STAGES_SIMPLE;
  return STAGES_FULL;
}

bool BugDB::has_stage(string_view type, Stage stage) {
  for (Stage s : stages(type)) {
    if (s == stage) return true;
  }
  return false;
}

std::optional<Stage> BugDB::next_stage(string_view type, Stage stage) {
  auto cycle = stages(type);
  // Stops one short of the end, so the last stage has no successor; a stage outside the cycle
  // gives nullopt as well. Writing i + 1 on the left avoids the unsigned wrap of size() - 1 on an
  // empty cycle.
  for (size_t i = 0; i + 1 < cycle.size(); ++i) {
    if (cycle[i] == stage) return cycle[i + 1];
  }
  return std::nullopt;
}

// Depends on rarity and stage alone and does not check that the species has the stage. A stag
// beetle larva, being legendary, takes 1200; Stage::other gives 600.
double BugDB::stage_time(string_view type, Stage stage) {
  const Rarity rarity = info(type).rarity;
  for (const StageTimeRow& row : STAGE_TIMES) {
    if (row.rarity == rarity) return by_stage(row, stage, 600.0);
  }
  return 600.0;
}

int64_t BugDB::stage_reward(Rarity rarity) {
  for (const StageTimeRow& row : STAGE_TIMES) {
    if (row.rarity == rarity) return row.reward;
  }
  return 0;
}

// The adult has no look name of its own and gives an empty string. Eggs add a prefix to the row's
// egg name, or to the species when there is none: "egg_ootheca" for the mantis, "egg_ant" for the
// ant.
std::string BugDB::look(string_view type, Stage stage) {
  if (stage == Stage::adult) return "";
  const LifeRow* row = life_row(type);
  if (stage == Stage::egg) {
    string_view egg = row && !row->egg.empty() ? row->egg : type;
    return "egg_" + std::string(egg);
  }
  string_view look;
  if (row) {
    if (stage == Stage::larva)
      look = row->larva;
    else if (stage == Stage::pupa)
      look = row->pupa;
    else if (stage == Stage::nymph)
      look = row->nymph;
  }
  // Also the answer for Stage::other and for a species without a life row.
  return look.empty() ? "young" : std::string(look);
}

bool BugDB::dormant(Stage stage) {
  return stage == Stage::egg || stage == Stage::pupa;
}

double BugDB::stage_radius(string_view type, Stage stage) {
  const SpeciesRow* row = find_row(INFO_ROWS, type, &SpeciesRow::type);
  // Uses 0.03 for an unknown species, where info() would have given the ladybug's 0.026.
  double r = row ? row->r : 0.03;
  // The limits keep eggs of very different species close in size: the snake's 0.08 * 0.45 = 0.036
  // is cut to 0.022. Larvae and pupae have limits too, but nymphs do not, so a snake's is 0.048.
  if (stage == Stage::egg) return std::clamp(r * 0.45, 0.012, 0.022);
  if (stage == Stage::larva || stage == Stage::pupa) return std::clamp(r * 0.6, 0.014, 0.03);
  if (stage == Stage::nymph) return r * 0.6;
  return r;
}

// Prefers a text written for this species and stage, and falls back to the general one when there
// is no text source, it is not running, or it lacks the key.
std::string BugDB::stage_key(string_view type, Stage stage, const TextSource* text) {
  const std::string name(name_of(stage));
  std::string specific = "st_" + std::string(type) + "_" + name;
  if (text && text->running() && text->has_builtin(specific)) return specific;
  return "st_" + name;
}

// ---- sizes ----

double BugDB::real_cm(string_view type) {
  const SizeRow* s = size_row(type);
  return s ? s->real_cm : 2.0;
}

// Returns 0 for an unknown species and for a stage without a model, so callers must test it before
// dividing.
double BugDB::model_cm(string_view type, Stage stage) {
  const SizeRow* s = size_row(type);
  if (!s) return 0.0;
  double v = size_of(*s, stage);
  return v > 0.0 ? v : 0.0;
}

// The factor that brings the adult model to its real length times GARDEN_EXAG. Lizard and snake
// keep their model size, and a missing model gives 1 so that nothing is divided by 0.
double BugDB::garden_scale(string_view type) {
  if (type == "lizard" || type == "snake") return 1.0;
  double model = model_cm(type, Stage::adult);
  if (model <= 0.0) return 1.0;
  return real_cm(type) * GARDEN_EXAG / model;
}

double BugDB::desk_cm(string_view type) {
  const SpeciesRow* row = find_row(INFO_ROWS, type, &SpeciesRow::type);
  // A desk factor in the species row goes before the general rules: the snake is 0.34 * 87.04,
  // about 29.6 cm, and does not reach the line below.
  if (row && row->desk > 0.0) return row->desk * model_cm(type, Stage::adult);
  if (type == "lizard" || type == "snake") return real_cm(type) * VERT_SCALE;
  return real_cm(type) * DESK_EXAG;
}

// Works out the wanted length in cm and divides it by the model's length. A snake nymph: 29.6 *
// 0.6 = 17.8 cm over 87.04 gives 0.204, and at growth 0 the last step brings it to about 0.143.
double BugDB::desk_scale(string_view type, Stage stage, double growth) {
  double adult = desk_cm(type);
  double target = adult;
  if (stage == Stage::egg) {
    target = std::clamp(adult * 0.35, EGG_CM_MIN, EGG_CM_MAX);
  } else if (stage != Stage::adult) {
    // Negative means that no row was found, and the general ratio for the stage is used.
    double rel = -1.0;
    for (const YoungRelRow& y : YOUNG_REL_TYPE) {
      if (y.type == type && y.stage == stage) rel = y.rel;
    }
    if (rel < 0.0) {
      if (stage == Stage::larva)
        rel = 0.9;
      else if (stage == Stage::pupa)
        rel = 0.65;
      else if (stage == Stage::nymph)
        rel = 0.6;
      else
        rel = 0.7;
    }
    target = adult * rel;
  }
  double model = 1.0;
  if (const SizeRow* s = size_row(type)) {
    double v = size_of(*s, stage);
    // A stage without a model length is measured against the adult's, which also keeps ABSENT out
    // of the division. A species without a size row divides by 1.
    model = v > 0.0 ? v : s->adult;
  }
  double scale = target / model;
  // Larvae and nymphs grow within their stage: growth 0 gives 0.7 of the wanted length, 75 gives
  // exactly 1 and 100 gives 1.1.
  if (stage == Stage::larva || stage == Stage::nymph) scale *= 0.7 + growth * 0.004;
  return scale;
}

// ---- morphs, climate, predation ----

std::string BugDB::morph_of(string_view type) {
  const MorphRow* row = find_row(MORPHS, type, &MorphRow::type);
  return row ? std::string(row->morph) : "";
}

bool BugDB::can_shed(string_view type) {
  return std::find(SHED_TYPES.begin(), SHED_TYPES.end(), type) != SHED_TYPES.end();
}

Climate BugDB::climate(string_view type) {
  const ClimateRow* row = find_row(CLIMATES, type, &ClimateRow::type);
  // An unknown species gets the default ranges of Climate.
  if (!row) return Climate{};
  return Climate{{row->h0, row->h1}, {row->t0, row->t1}};
}

// Distance outside the range as a share of `span`, from 0 to 1. Inside the range both differences
// are 0 or less, so the result is 0. For 45 to 70 with a span of 15, a value of 76 gives 6 / 15 =
// 0.4.
double BugDB::off_range(double v, const std::array<double, 2>& range, double span) {
  // Written as a negation so that a NaN span is caught along with zero and negative ones.
  if (!(span > 0.0)) return 0.0;
  double d = std::max(range[0] - v, v - range[1]) / span;
  if (!(d > 0.0)) return 0.0;  // also NaN
  return std::min(d, 1.0);
}

// Both penalties are subtracted from 1, and together they can reach 2, hence the clamp. A ladybug
// at humidity 76 and temperature 28 loses 0.4 for each and ends at 0.2.
double BugDB::comfort(string_view type, double humid, double temp) {
  Climate c = climate(type);
  double v = 1.0 - off_range(humid, c.h, 15.0) - off_range(temp, c.t, 5.0);
  return std::clamp(v, 0.0, 1.0);
}

// Works in one direction: the snake eats the lizard with 1.0, while the lizard for the snake gives
// 0.
double BugDB::eats(string_view predator, string_view prey) {
  const PreyRow* row = find_row(PREY, predator, &PreyRow::predator);
  if (!row) return 0.0;
  for (const WeightEntry& e : row->prey) {
    if (e.type == prey) return e.weight;
  }
  return 0.0;
}

// True as soon as the predator has a row, whatever its prey list holds.
bool BugDB::hunts(string_view predator) {
  return find_row(PREY, predator, &PreyRow::predator) != nullptr;
}

}  // namespace glim
