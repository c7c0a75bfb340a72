/*
 * Builds the weekly board of requests and checks creatures against it. A Unix time becomes a week
 * number, then a key, and the key seeds the generator, so the same key gives the same board
 * without anything being stored. Requests also convert to and from JSON, which carries the
 * delivered flag.
 */
#include "state/wanted.h"

#include <cmath>

#include "engine/core/hash.h"
#include "engine/core/rng.h"
#include "state/bug_db.h"

namespace glim {

namespace {
constexpr double DAY = 86400.0;
constexpr double WEEK = 7.0 * DAY;
// The Unix epoch fell on a Thursday: three days after a Monday.
constexpr double EPOCH_SHIFT = 3.0 * DAY;
}  // namespace

eng::Json WantedRequest::to_json() const {
  eng::Json j = eng::Json::object();
  j["type"] = type;
  j["stage"] = stage.name();
  j["happy"] = happy;
  j["bred"] = bred;
  j["done"] = done;
  j["reward"] = reward;
  return j;
}

bool WantedRequest::from_json(const eng::Json& v, WantedRequest& out) {
  if (!v.is_object()) return false;
  // Filled separately so that `out` stays untouched when the value is rejected. Missing fields
  // other than the species take defaults.
  WantedRequest r;
  r.type = eng::json_get_string(v, "type", "");
  if (r.type.empty()) return false;
  r.stage = StageName::parse(eng::json_get_string(v, "stage", "adult"));
  r.happy = eng::json_get_int(v, "happy", 0);
  r.bred = eng::json_get_bool(v, "bred", false);
  r.done = eng::json_get_bool(v, "done", false);
  r.reward = eng::json_get_int(v, "reward", 0);
  out = std::move(r);
  return true;
}

int64_t Wanted::sell_base(Rarity rarity) {
  if (rarity == Rarity::rare) return 80;
  if (rarity == Rarity::legendary) return 220;
  return 30;
}

const std::vector<std::string>& Wanted::group(Rarity rarity) {
  // Species of one rarity, in the order of the species catalogue.
  auto collect = [](Rarity r) {
    std::vector<std::string> out;
    for (std::string_view type : BugDB::TYPES)
      if (BugDB::info(type).rarity == r) out.emplace_back(type);
    return out;
  };
  // Each list is built once, on the first call, so the returned references stay valid.
  static const std::vector<std::string> common = collect(Rarity::common);
  static const std::vector<std::string> rare = collect(Rarity::rare);
  static const std::vector<std::string> legendary = collect(Rarity::legendary);
  if (rarity == Rarity::rare) return rare;
  if (rarity == Rarity::legendary) return legendary;
  return common;
}

int64_t Wanted::week_number(double unix_time) {
  // Time 0 gives 259200 / 604800, so week 0; the first Monday, at 345600, gives exactly 1. Floor
  // keeps earlier times in the right week, where a plain cast would round towards zero.
  return static_cast<int64_t>(std::floor((unix_time + EPOCH_SHIFT) / WEEK));
}

std::string Wanted::week_key(double unix_time) {
  return "w" + std::to_string(week_number(unix_time));
}

double Wanted::renews_in(double unix_time) {
  const double w = static_cast<double>(week_number(unix_time));
  return (w + 1.0) * WEEK - EPOCH_SHIFT - unix_time;
}

std::vector<WantedRequest> Wanted::generate(std::string_view week_key) {
  eng::Rng rng(eng::fnv1a64("wanted|" + std::string(week_key)));
  std::vector<WantedRequest> out;
  for (const Rarity rarity : RARITIES) {
    const auto& species = group(rarity);
    // One draw per rarity, in a fixed order: an extra draw, or a change to the species order,
    // would alter the boards of existing weeks. Each group must hold a species, since its size is
    // the divisor.
    const uint32_t pick = rng.next_u32();
    WantedRequest r;
    r.type = species[pick % species.size()];
    r.stage = Stage::adult;
    const bool common = rarity == Rarity::common;
    r.happy = common ? 70 : 50;
    r.bred = rarity == Rarity::rare;
    r.done = false;
    const double raw = static_cast<double>(sell_base(rarity)) * WANTED_MULT * (r.bred ? 1.25 : 1.0);
    // Rounds to a multiple of 5. A rare request pays 80 * 2.5 * 1.25 = 250, a common one 30 * 2.5
    // = 75.
    r.reward = static_cast<int64_t>(std::round(raw / 5.0)) * 5;
    out.push_back(std::move(r));
  }
  return out;
}

bool Wanted::matches(const WantedRequest& req, std::string_view type, Stage stage, double happy,
                     bool bred) {
  if (req.done || type.empty() || type != req.type) return false;
  if (!(req.stage == stage)) return false;
  // Written as a negated >= so that a NaN happiness is refused too.
  if (!(happy >= static_cast<double>(req.happy))) return false;
  return !req.bred || bred;
}

}  // namespace glim
