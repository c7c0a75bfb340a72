#pragma once
// The weekly wanted board: three requests per UTC week (Monday 00:00 to
// Monday 00:00), one per rarity, the same for every player in that week.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "state/rule_kinds.h"

namespace glim {

struct WantedRequest {
  std::string type;                // species wanted
  StageName stage = Stage::adult;  // a newer build's stage is kept and matches no creature
  int64_t happy = 0;               // lowest happiness accepted
  bool bred = false;               // must have been laid in a terrarium
  bool done = false;               // delivered this week
  int64_t reward = 0;              // coins paid on delivery

  eng::Json to_json() const;
  // Reads a stored request; false when the value is not a usable request
  // (not an object, or no species).
  static bool from_json(const eng::Json& v, WantedRequest& out);
};

class Wanted {
 public:
  static constexpr double WANTED_MULT = 2.5;
  static constexpr int REQUESTS = 3;

  // Base price of a wild adult by rarity, the same as the sale price's.
  static int64_t sell_base(Rarity rarity);

  // Species of each rarity in catalogue order.
  static const std::vector<std::string>& group(Rarity rarity);

  // Week number and key ("w" + number) of a Unix time; weeks start on
  // Monday 00:00 UTC.
  static int64_t week_number(double unix_time);
  static std::string week_key(double unix_time);

  // Seconds from `unix_time` until the next week starts (a full week at the
  // boundary itself).
  static double renews_in(double unix_time);

  // The three requests of a week, in the order common, rare, legendary.
  static std::vector<WantedRequest> generate(std::string_view week_key);

  // True when a creature with these fields fulfils the open request. An
  // empty `type` stands for a missing creature and matches nothing.
  static bool matches(const WantedRequest& req, std::string_view type, Stage stage, double happy,
                      bool bred);
};

}  // namespace glim
