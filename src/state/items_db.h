#pragma once
// Shop items of the bag: lures, care tools, the pitfall trap cup and the dip net.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/rule_kinds.h"

namespace glim {

struct ShopItemRow {
  std::string_view id;
  int64_t cost = 0;
  std::string_view kind{};                    // "lure", "tool", "trap" or "gear"
  double minutes = 0.0;                       // lures: how long one works
  double mult = 1.0;                          // lures: spawn weight factor
  std::span<const std::string_view> types{};  // lures: species boosted
  std::span<const Daypart> time{};            // lures: dayparts it may be laid in; empty = any
  bool legendary = false;                     // lures: boosts every legendary species too
};

class ItemsDB {
 public:
  static const std::span<const ShopItemRow> ITEMS;
  static constexpr std::array<std::string_view, 5> ORDER{"lure_fruit", "lure_light", "lure_log",
                                                         "incubator", "mite_drops"};
  static constexpr std::array<std::string_view, 2> FIELD{"trap_cup", "dip_net"};
  static constexpr double LURE_RADIUS = 9.0;

  static const ShopItemRow* item(std::string_view id);  // null for an unknown id
  static std::vector<std::string> lures();
  static bool boosts(std::string_view lure, std::string_view type, Rarity rarity);
};

}  // namespace glim
