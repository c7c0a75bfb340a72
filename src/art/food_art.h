// Does: the eight food pictures (leaf sprig, apple, nectar cap, aphids, fruit flies,
//   springtails, cricket, mealworms) as flat outlined drawings on a 100 x 100 grid at any
//   size, or as one cell of the food atlas once it is published; and Sketch, the small
//   drawing vocabulary that the food and tool pictures share.
// Does not: bake the atlas (the art studio draws bake controls into it), take touches.
// Needs: engine canvas and interface toolkit; ArtAtlases for the atlas.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/draw_list.h"
#include "engine/ui/control.h"

namespace glim {

// Drawing on a picture grid: every call takes grid units, the list's transform maps them
// into the control (widths and radii scale with it).
struct Sketch {
  using Pts = std::vector<glm::vec2>;

  eng::DrawList& dl;

  // A colour darkened by a: r, g, b times (1 - a). Lightened: r, g, b toward 1 by a.
  static glm::vec4 darken(glm::vec4 c, float a);
  static glm::vec4 lighten(glm::vec4 c, float a);
  // Turns clockwise on the y-down grid for positive angles.
  static glm::vec2 rotate(glm::vec2 v, float a);
  // The n points of an ellipse turned by rot.
  static Pts ell(glm::vec2 c, glm::vec2 r, float rot = 0.0f, int n = 28);
  // The n + 1 points of a quadratic Bezier curve.
  static Pts curve(glm::vec2 a, glm::vec2 ctrl, glm::vec2 b, int n = 12);
  // Points of an arc; angle a lies at c + r (cos a, sin a).
  static Pts arc(glm::vec2 c, float r, float a0, float a1, int n);

  void fill(const Pts& pts, glm::vec4 col);
  // The filled polygon and its closed outline, in `outline` when given (alpha above 0),
  // else in the fill darkened by 0.5.
  void shape(const Pts& pts, glm::vec4 col, float width, glm::vec4 outline = glm::vec4(0.0f));
  void line(const Pts& pts, glm::vec4 col, float width);
  void closed_line(const Pts& pts, glm::vec4 col, float width);
  void segment(glm::vec2 a, glm::vec2 b, glm::vec4 col, float width);
  void dot(glm::vec2 c, float r, glm::vec4 col);
  // A ground shadow: a flat ellipse of radii (rx, 0.16 rx) in black at `alpha`.
  void shadow(glm::vec2 c, float rx, float alpha);
};

class FoodArt : public eng::Control {
 public:
  static constexpr float GRID = 100.0f;
  // The pictures in food atlas order.
  static const std::array<std::string_view, 8> KINDS;

  FoodArt();
  ~FoodArt() override;

  // A new picture of px x px at least, touches passing through to what lies beneath.
  static std::unique_ptr<FoodArt> make(std::string_view food, float px = 96.0f);

  const std::string& kind() const { return _kind; }
  void set_kind(std::string_view kind);
  bool bake() const { return _bake; }
  void set_bake(bool on);

  // Whether the next draw takes the atlas cell instead of the vectors.
  bool draws_from_atlas() const;
  static bool known(std::string_view kind);
  // Draws a kind's picture into `box` (its largest centred square) as vectors. Unknown
  // kinds draw nothing.
  static void paint(eng::DrawList& dl, std::string_view kind, const eng::Rect2& box);

 protected:
  void _draw(eng::DrawList& dl) override;
  void on_enter_tree() override;

 private:
  void _wait_for_atlas();

  std::string _kind = "leaf";
  bool _bake = false;
  int _atlas_conn = 0;
};

// The largest square of `box` with side grid * k, centred: its origin and k.
void picture_placement(const eng::Rect2& box, float grid, glm::vec2& origin, float& k);

}  // namespace glim
