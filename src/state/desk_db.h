#pragma once
// Desk props, the usable desk top and the desk layout of a new game.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "state/decor_db.h"
#include "state/save_data.h"

namespace glim {

struct DeskItemRow {
  std::string_view id;
  std::string_view model;
  int64_t v = 0;  // mesh variant; -1 = the whole model
  double scale = 1.0;
  bool flat = false;  // laid on its back before the yaw
};

class DeskDB {
 public:
  static const std::span<const DeskItemRow> ITEMS;
  static constexpr std::array<std::string_view, 8> ORDER{
      "lamp", "binder", "magnifier", "plant", "clay_pot", "watering_can", "gnome", "apple"};
  static constexpr FloorRect DESK{-0.9, -0.48, 1.8, 1.1};

  static const DeskItemRow* item(std::string_view id);  // null for an unknown id
  static DeskLayout default_layout();
};

}  // namespace glim
