#include "state/items_db.h"

#include <algorithm>

namespace glim {

namespace {

constexpr std::string_view FRUIT_TYPES[] = {"butterfly", "bee", "firefly", "stag_beetle"};
constexpr std::string_view LIGHT_TYPES[] = {"firefly", "mantis", "stag_beetle"};
constexpr std::string_view LIGHT_TIME[] = {"dusk", "night"};

constexpr ShopItemRow ITEM_ROWS[] = {
    {"lure_fruit", 120, "lure", 10.0, 2.5, FRUIT_TYPES, {}, false},
    {"lure_light", 200, "lure", 10.0, 3.0, LIGHT_TYPES, LIGHT_TIME, false},
    {"lure_log", 300, "lure", 15.0, 3.0, {}, {}, true},
    {"incubator", 80, "tool", 0.0, 1.0, {}, {}, false},
    {"mite_drops", 60, "tool", 0.0, 1.0, {}, {}, false},
    {"trap_cup", 60, "trap", 0.0, 1.0, {}, {}, false},
    {"dip_net", 250, "gear", 0.0, 1.0, {}, {}, false},
};

}  // namespace

const std::span<const ShopItemRow> ItemsDB::ITEMS{ITEM_ROWS};

const ShopItemRow* ItemsDB::item(std::string_view id) {
  for (const ShopItemRow& row : ITEM_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

std::vector<std::string> ItemsDB::lures() {
  std::vector<std::string> out;
  for (std::string_view id : ORDER) {
    const ShopItemRow* row = item(id);
    if (row && row->kind == "lure") out.emplace_back(id);
  }
  return out;
}

bool ItemsDB::boosts(std::string_view lure, std::string_view type, Rarity rarity) {
  const ShopItemRow* row = item(lure);
  if (!row) return false;
  if (std::find(row->types.begin(), row->types.end(), type) != row->types.end()) return true;
  return row->legendary && rarity == Rarity::legendary;
}

}  // namespace glim
