#pragma once
// Weather and seasons: one weather kind per UTC hour, drawn from seasonal
// odds with our own stable hash and generator, so every player sees the same
// sky in the same hour. The season follows the UTC month.

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace glim {

class Weather {
 public:
  // Weather kinds, in the order the odds are listed.
  static constexpr std::array<const char*, 4> KINDS = {"clear", "cloudy", "rain", "wind"};

  // Overrides for the screenshot harness and the "--weather=" switch;
  // "" means follow the calendar and the clock.
  static inline std::string forced;
  static inline std::string forced_season;

  // Chances of the four kinds in a season (KINDS order); the winter row
  // for an unknown season.
  static std::array<double, 4> odds(std::string_view season);

  // "spring", "summer", "autumn" or "winter" for the UTC month.
  static std::string season(double unix_time);
  static std::string season();

  // The weather kind of the UTC hour holding `unix_time`.
  static std::string now(double unix_time);
  static std::string now();

  // Spawn weight factor of a species in this weather and season.
  static double spawn_mult(std::string_view type, bool flies, std::string_view weather,
                           std::string_view season);
  static double spawn_mult(std::string_view type, bool flies, double unix_time);
  static double spawn_mult(std::string_view type, bool flies);

  // Catch bar (zone width factor, marker speed factor).
  static std::pair<double, double> catch_mods(bool flies, std::string_view weather);
  static std::pair<double, double> catch_mods(bool flies);

  // Line icon of a weather kind ("sun" for anything unknown).
  static std::string icon(std::string_view kind);
};

}  // namespace glim
