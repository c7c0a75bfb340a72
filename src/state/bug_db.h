#pragma once
// The species catalogue: every per-species table and the lookups over them.
// Constant tables with static lookups; the only changeable state is `forced_daypart`.
// The tables are constant-initialised, so they may be read from anywhere, any time.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/rule_kinds.h"

namespace glim {

class TextSource;

// A species id and a weight; tables of these are drawn from with `pick_from`.
struct WeightEntry {
  std::string_view type;
  double weight = 0.0;
};
using WeightTable = std::span<const WeightEntry>;

// A food id and a preference (1.0 favourite, 0.5 accepted).
struct FoodPref {
  std::string_view food;
  double value = 0.0;
};

struct SpeciesRow {
  std::string_view type;
  Rarity rarity = Rarity::common;
  double r = 0.0;                      // body radius in metres at scale 1
  int64_t reward = 0;                  // catch coins
  double speed = 0.0;                  // m/s
  double flee = 0.0;                   // m
  double zone = 0.0;                   // catch-bar zone width (share of the bar)
  double marker = 0.0;                 // catch-bar marker speed (bar lengths per second)
  std::array<Daypart, 3> time_list{};  // dayparts it is about, display order
  int time_count = 0;
  bool fly = false;
  double photo = 0.21;   // studio camera distance
  double shadow = 0.07;  // adult ground shadow size
  double desk = 0.0;     // desk size factor; 0 = none

  std::span<const Daypart> time() const { return {time_list.data(), size_t(time_count)}; }
};

struct LiveFoodRow {
  std::string_view id;
  int64_t cost = 0;   // 0 = a starter culture
  double max = 0.0;   // population cap
  double grow = 0.0;  // growth rate per second
  int64_t portion = 0;
  double start = 0.0;  // population when bought
};

struct LifeRow {
  std::string_view type;
  bool complete = true;    // egg, larva, pupa, adult; else egg, nymph, adult
  std::string_view larva;  // looks of the stages ("" = none)
  std::string_view pupa;
  std::string_view nymph;
  std::string_view egg;
  std::span<const FoodPref> larval_food;  // empty for simple cycles
};

struct Climate {
  std::array<double, 2> h{40.0, 70.0};  // humidity % [low, high]
  std::array<double, 2> t{18.0, 28.0};  // temperature C [low, high]
};

class BugDB {
 public:
  // ---- tables ----
  static constexpr std::array<std::string_view, 14> TYPES{
      "ladybug",   "ant",     "bee",   "grasshopper", "snail",  "butterfly", "lizard",
      "dragonfly", "firefly", "snake", "stag_beetle", "mantis", "woodlouse", "diving_beetle"};
  static constexpr std::array<std::string_view, 3> FOOD_ORDER{"leaf", "fruit", "nectar"};
  static constexpr std::array<std::string_view, 5> LIVE_ORDER{
      "aphids", "fruit_flies", "springtails", "crickets", "mealworms"};
  static constexpr std::array<Stage, 4> STAGES_FULL{Stage::egg, Stage::larva, Stage::pupa,
                                                    Stage::adult};
  static constexpr std::array<Stage, 3> STAGES_SIMPLE{Stage::egg, Stage::nymph, Stage::adult};
  static constexpr std::array<std::string_view, 3> AILMENTS{"mites", "mould", "shed"};
  static constexpr std::array<std::string_view, 2> SHED_TYPES{"lizard", "snake"};
  static constexpr std::array<std::string_view, 2> LIFE_SIZE{"lizard", "snake"};

  static const std::span<const SpeciesRow> INFO;
  static const std::span<const LiveFoodRow> LIVE;
  static const std::span<const LifeRow> LIFE;
  static const WeightTable STONE;
  static const WeightTable TRAP;
  static const WeightTable DIP;

  static constexpr double HUNT_HAPPY = 8.0;
  static constexpr double GARDEN_EXAG = 3.0;
  static constexpr double DESK_EXAG = 1.8;
  static constexpr double VERT_SCALE = 0.7;
  static constexpr double EGG_CM_MIN = 1.2;
  static constexpr double EGG_CM_MAX = 3.5;
  static constexpr double MORPH_CHANCE = 0.06;
  static constexpr double MORPH_PRICE = 3.0;
  static constexpr double ILL_HAPPY_CAP = 40.0;
  static constexpr double AIL_ONSET = 600.0;
  static constexpr double AIL_CHANCE = 1.0 / 900.0;
  static constexpr double AIL_CURE_HOLD = 120.0;

  // Daypart override shared by every caller: none = the real clock.
  static std::optional<Daypart> forced_daypart;

  // ---- species rows ----
  static const SpeciesRow& info(std::string_view type);  // unknown id: the ladybug row
  static bool known(std::string_view type);              // the id is one of TYPES
  static bool flyer(std::string_view type);
  static double rarity_chance(Rarity rarity);  // common 1.0, rare 0.45, legendary 0.15

  // ---- dayparts ----
  static Daypart daypart(const eng::Clock& clock);
  static Daypart daypart_at_hour(int local_hour);
  static bool active_now(std::string_view type, const eng::Clock& clock);

  // ---- foods ----
  static bool is_live(std::string_view food);
  static const LiveFoodRow* live(std::string_view food);  // null when not a live food
  static double pref(std::string_view type, std::string_view food);
  static double stage_pref(std::string_view type, Stage stage, std::string_view food);

  // ---- draws ----
  static std::string pick_from(WeightTable table, eng::Random& rng);
  using WeightFn = std::function<double(std::string_view type)>;
  static std::string pick(std::string_view habitat, eng::Random& rng, const eng::Clock& clock,
                          bool allow_legendary = true, const WeightFn& weight = {});
  static WeightTable habitat(std::string_view zone);  // "yard" for an unknown zone
  static std::span<const std::string_view> habitat_zones();
  static std::string_view method_only(std::string_view type);  // "stone", "dip" or ""
  static Stage dip_stage(std::string_view type);               // a nymph for the dragonfly

  // ---- homes and stages ----
  static std::string home(std::string_view type);
  static std::span<const Stage> stages(std::string_view type);
  static bool has_stage(std::string_view type, Stage stage);
  // none after the last stage and for a stage not in the species' cycle
  static std::optional<Stage> next_stage(std::string_view type, Stage stage);
  static double stage_time(std::string_view type, Stage stage);
  static int64_t stage_reward(Rarity rarity);
  static std::string look(std::string_view type, Stage stage);
  static bool dormant(Stage stage);
  static double stage_radius(std::string_view type, Stage stage);
  // "st_<type>_<stage>" when the running text service's built-in table has it, else "st_<stage>"
  static std::string stage_key(std::string_view type, Stage stage, const TextSource* text);

  // ---- sizes ----
  static double real_cm(std::string_view type);                // 2.0 when absent
  static double model_cm(std::string_view type, Stage stage);  // 0 when absent
  static double garden_scale(std::string_view type);
  static double desk_cm(std::string_view type);
  static double desk_scale(std::string_view type, Stage stage, double growth = 0.0);

  // ---- morphs, climate, predation ----
  static std::string morph_of(std::string_view type);
  static bool can_shed(std::string_view type);
  static Climate climate(std::string_view type);
  static double off_range(double v, const std::array<double, 2>& range, double span);
  static double comfort(std::string_view type, double humid, double temp);
  static double eats(std::string_view predator, std::string_view prey);
  static bool hunts(std::string_view predator);  // has a PREY row
};

}  // namespace glim
