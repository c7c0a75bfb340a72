#include "state/desk_db.h"

namespace glim {

namespace {

constexpr DeskItemRow ITEM_ROWS[] = {
    {"lamp", "desk_lamp_arm_01", 0, 1.0, false},
    {"binder", "binder_notebook", 1, 1.0, false},
    {"magnifier", "magnifying_glass_01", 0, 1.0, true},
    {"plant", "potted_plant_04", -1, 1.4, false},
    {"clay_pot", "planter_pot_clay", -1, 0.45, false},
    {"watering_can", "watering_can_metal_01", -1, 0.5, false},
    {"gnome", "garden_gnome", -1, 0.3, false},
    {"apple", "food_apple_01", 0, 1.0, false},
};

}  // namespace

const std::span<const DeskItemRow> DeskDB::ITEMS{ITEM_ROWS};

const DeskItemRow* DeskDB::item(std::string_view id) {
  for (const DeskItemRow& row : ITEM_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

DeskLayout DeskDB::default_layout() {
  DeskLayout d;
  d.terrarium = {0.0, 0.0};
  auto prop = [](int64_t uid, const char* item, double x, double z, double rot) {
    DeskProp p;
    p.uid = uid;
    p.item = item;
    p.x = x;
    p.z = z;
    p.rot = rot;
    return p;
  };
  d.props.push_back(prop(1, "plant", -0.42, -0.3, 0.4));
  d.props.push_back(prop(2, "lamp", 0.56, -0.15, 0.0));
  d.props.push_back(prop(3, "binder", -0.36, 0.3, 0.3));
  d.props.push_back(prop(4, "magnifier", 0.32, 0.33, 0.9));
  d.next_uid = 5;
  return d;
}

}  // namespace glim
