// Does: the eight shop-item pictures (fruit bowl, lantern and mossy log lures, incubator,
//   mite drops, trap cup, dip net, forest backdrop) as flat outlined drawings on a 100 x 100
//   grid at any size, always as vectors.
// Does not: take touches, use an atlas.
// Needs: engine canvas and interface toolkit; Sketch from food_art.h.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/draw_list.h"
#include "engine/ui/control.h"

namespace glim {

class ToolArt : public eng::Control {
 public:
  static constexpr float GRID = 100.0f;
  static const std::array<std::string_view, 8> KINDS;

  ToolArt();

  // A new picture of px x px at least, touches passing through to the card beneath.
  static std::unique_ptr<ToolArt> make(std::string_view id, float px = 96.0f);

  const std::string& kind() const { return _kind; }
  void set_kind(std::string_view id);

  static bool known(std::string_view id);
  // Draws an item's picture into `box` (its largest centred square). Unknown ids draw
  // nothing.
  static void paint(eng::DrawList& dl, std::string_view id, const eng::Rect2& box);

 protected:
  void _draw(eng::DrawList& dl) override;

 private:
  std::string _kind = "lure_fruit";
};

}  // namespace glim
