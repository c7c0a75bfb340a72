/*
 * Keeps the table of desk props and the desk of a new game. The layout names its props by id, and
 * item() turns such an id into its table row.
 */
#include "state/desk_db.h"

namespace glim {

namespace {

constexpr DeskItemRow ITEM_ROWS[] = {
    {.id = "lamp", .model = "desk_lamp_arm_01", .v = 0, .scale = 1.0},
    {.id = "binder", .model = "binder_notebook", .v = 1, .scale = 1.0},
    {.id = "magnifier", .model = "magnifying_glass_01", .v = 0, .scale = 1.0, .flat = true},
    {.id = "plant", .model = "potted_plant_04", .v = -1, .scale = 1.4},
    {.id = "clay_pot", .model = "planter_pot_clay", .v = -1, .scale = 0.45},
    {.id = "watering_can", .model = "watering_can_metal_01", .v = -1, .scale = 0.5},
    {.id = "gnome", .model = "garden_gnome", .v = -1, .scale = 0.3},
    {.id = "apple", .model = "food_apple_01", .v = 0, .scale = 1.0},
};

}  // namespace

const std::span<const DeskItemRow> DeskDB::ITEMS{ITEM_ROWS};

// Scans the rows in order and returns a pointer into the static table, so it stays valid for the
// whole run.
const DeskItemRow* DeskDB::item(std::string_view id) {
  for (const DeskItemRow& row : ITEM_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

DeskLayout DeskDB::default_layout() {
  DeskLayout d;
  d.terrarium = {0.0, 0.0};
  d.props = {
      {.uid = 1, .item = "plant", .x = -0.42, .z = -0.3, .rot = 0.4},
      {.uid = 2, .item = "lamp", .x = 0.56, .z = -0.15, .rot = 0.0},
      {.uid = 3, .item = "binder", .x = -0.36, .z = 0.3, .rot = 0.3},
      {.uid = 4, .item = "magnifier", .x = 0.32, .z = 0.33, .rot = 0.9},
  };
  // Uids 1 to 4 are taken above, so the counter starts just past them; a prop added here must
  // raise it too.
  d.next_uid = 5;
  return d;
}

}  // namespace glim
