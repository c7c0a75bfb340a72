/*
 * Holds the shop's item rows in one constant table and answers lookups on it: by id, as the list
 * of lures, and whether a lure favours a species.
 */
#include "state/items_db.h"

#include <algorithm>

namespace glim {

namespace {

// The rows below hold spans onto these arrays, so the arrays must live as long as the table.
constexpr std::string_view FRUIT_TYPES[] = {"butterfly", "bee", "firefly", "stag_beetle"};
constexpr std::string_view LIGHT_TYPES[] = {"firefly", "mantis", "stag_beetle"};
constexpr Daypart LIGHT_TIME[] = {Daypart::dusk, Daypart::night};

constexpr ShopItemRow ITEM_ROWS[] = {
    {.id = "lure_fruit",
     .cost = 120,
     .kind = "lure",
     .minutes = 10.0,
     .mult = 2.5,
     .types = FRUIT_TYPES},
    {.id = "lure_light",
     .cost = 200,
     .kind = "lure",
     .minutes = 10.0,
     .mult = 3.0,
     .types = LIGHT_TYPES,
     .time = LIGHT_TIME},
    {.id = "lure_log",
     .cost = 300,
     .kind = "lure",
     .minutes = 15.0,
     .mult = 3.0,
     .legendary = true},
    {.id = "incubator", .cost = 80, .kind = "tool"},
    {.id = "mite_drops", .cost = 60, .kind = "tool"},
    {.id = "trap_cup", .cost = 60, .kind = "trap"},
    {.id = "dip_net", .cost = 250, .kind = "gear"},
};

}  // namespace

const std::span<const ShopItemRow> ItemsDB::ITEMS{ITEM_ROWS};

// Linear search; the pointer refers to the static table, so it stays valid and is not the caller's
// to free.
const ShopItemRow* ItemsDB::item(std::string_view id) {
  for (const ShopItemRow& row : ITEM_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

std::vector<std::string> ItemsDB::lures() {
  std::vector<std::string> out;
  // Walking ORDER fixes the result's order; a lure row whose id is not in ORDER would be left out.
  for (std::string_view id : ORDER) {
    const ShopItemRow* row = item(id);
    if (row && row->kind == "lure") out.emplace_back(id);
  }
  return out;
}

// The daypart limit in `time` is not checked here. lure_log lists no species, so it boosts by
// rarity alone: true for a legendary, false for a rare one.
bool ItemsDB::boosts(std::string_view lure, std::string_view type, Rarity rarity) {
  const ShopItemRow* row = item(lure);
  if (!row) return false;
  if (std::find(row->types.begin(), row->types.end(), type) != row->types.end()) return true;
  return row->legendary && rarity == Rarity::legendary;
}

}  // namespace glim
