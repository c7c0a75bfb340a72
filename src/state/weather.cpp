/*
 * Works out the weather and season for a time and the factors they put on spawning and catching.
 * The hour's number seeds a generator whose single draw is measured against the season's odds, so
 * nothing is remembered between calls. The forced values, when set, replace the computed ones, and
 * the overloads without a time read the system clock.
 */
#include "state/weather.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/hash.h"
#include "engine/core/rng.h"

namespace glim {

std::array<double, 4> Weather::odds(std::string_view season) {
  // Each row adds up to 1, which the draw in now() relies on.
  if (season == "spring") return {0.4, 0.25, 0.2, 0.15};
  if (season == "summer") return {0.6, 0.15, 0.1, 0.15};
  if (season == "autumn") return {0.3, 0.3, 0.25, 0.15};
  return {0.3, 0.35, 0.2, 0.15};
}

std::string Weather::season(double unix_time) {
  if (!forced_season.empty()) return forced_season;
  const auto c = eng::civil_from_unix(static_cast<int64_t>(std::floor(unix_time)));
  if (c.month >= 3 && c.month <= 5) return "spring";
  if (c.month >= 6 && c.month <= 8) return "summer";
  if (c.month >= 9 && c.month <= 11) return "autumn";
  return "winter";
}

std::string Weather::season() {
  return season(eng::system_clock().unix_time());
}

std::string Weather::now(double unix_time) {
  if (!forced.empty()) return forced;
  const auto hour = static_cast<int64_t>(std::floor(unix_time / 3600.0));
  eng::Rng rng(eng::fnv1a64("weather|" + std::to_string(hour)));
  double x = rng.randf();
  const auto chances = odds(season(unix_time));
  for (size_t i = 0; i < KINDS.size(); ++i) {
    // Takes the chances off the draw until it is used up. In spring a draw of 0.5 leaves 0.1 after
    // clear and drops below zero at cloudy. A remainder left by rounding falls through to clear.
    x -= chances[i];
    if (x <= 0.0) return KINDS[i];
  }
  return "clear";
}

std::string Weather::now() {
  return now(eng::system_clock().unix_time());
}

double Weather::spawn_mult(std::string_view type, bool flies, std::string_view weather,
                           std::string_view season) {
  // Weather and season factors multiply: a flier in summer rain gets 0.3 * 1.3 = 0.39, while a
  // snail in winter rain keeps its full 3.0.
  double m = 1.0;
  if (weather == "rain") {
    if (type == "snail") m *= 3.0;
    if (flies) m *= 0.3;
  } else if (weather == "wind") {
    if (flies) m *= 0.6;
  } else if (weather == "cloudy") {
    if (type == "firefly") m *= 1.4;
  }
  if (season == "winter" && type != "snail" && type != "lizard") m *= 0.5;
  if (season == "summer" && flies) m *= 1.3;
  if (season == "autumn" && (type == "mantis" || type == "stag_beetle")) m *= 1.5;
  return m;
}

double Weather::spawn_mult(std::string_view type, bool flies, double unix_time) {
  return spawn_mult(type, flies, now(unix_time), season(unix_time));
}

double Weather::spawn_mult(std::string_view type, bool flies) {
  return spawn_mult(type, flies, eng::system_clock().unix_time());
}

std::pair<double, double> Weather::catch_mods(bool flies, std::string_view weather) {
  // Wind makes fliers harder to catch, with a narrower zone and a faster marker.
  if (weather == "wind" && flies) return {0.8, 1.25};
  return {1.0, 1.0};
}

std::pair<double, double> Weather::catch_mods(bool flies) {
  return catch_mods(flies, now());
}

std::string Weather::icon(std::string_view kind) {
  if (kind == "cloudy") return "cloud";
  if (kind == "rain") return "rain";
  if (kind == "wind") return "wind";
  return "sun";
}

}  // namespace glim
