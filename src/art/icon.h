// Does: the game's 49 line icons, drawn by code on a 24 x 24 grid at any size and colour,
//   either as antialiased lines or, once the icon atlas exists, as one tinted cell of it.
// Does not: bake the atlas (the art studio draws bake elements into it and publishes it in
//   ArtAtlases), take touches (input passes through).
// Needs: engine canvas and interface toolkit; ArtAtlases for the atlas.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/draw_list.h"
#include "engine/ui/control.h"

namespace glim {

// One piece of an icon's drawing, in grid units.
struct IconPart {
  enum class Kind { Line, Dot, Fill };
  Kind kind = Kind::Line;
  std::vector<glm::vec2> points;  // Line (closed: last point repeats the first), Fill
  glm::vec2 center{0.0f};         // Dot
  float radius = 0.0f;            // Dot
  float width = 0.0f;             // Line: fixed width in grid units; 0 follows the stroke
  bool own_color = false;         // draws in `color` whatever the element's colour is
  glm::vec4 color{1.0f};
};
using IconShape = std::vector<IconPart>;

class Icon : public eng::Control {
 public:
  static constexpr int COUNT = 49;
  // Atlas order: the position of a name is its cell in the icon atlas.
  static const std::array<std::string_view, COUNT> NAMES;
  static constexpr float GRID = 24.0f;
  static constexpr float DEFAULT_STROKE = 2.0f;

  Icon();
  ~Icon() override;

  // A new icon element of px x px at least, input passing through.
  static std::unique_ptr<Icon> make(std::string_view name, float px = 32.0f,
                                    glm::vec4 col = glm::vec4(1.0f));

  const std::string& icon() const { return _icon; }
  void set_icon(std::string_view name);
  glm::vec4 color() const { return _color; }
  void set_color(glm::vec4 c);
  float stroke() const { return _stroke; }
  void set_stroke(float width);
  bool bake() const { return _bake; }
  void set_bake(bool on);

  // Whether the next draw takes the atlas cell instead of the lines.
  bool draws_from_atlas() const;

  // The drawing of a name, or null for a name outside the 49.
  static const IconShape* shape(std::string_view name);
  // What a name outside the 49 draws: a circle of radius 8 about the centre.
  static const IconShape& fallback_shape();
  // The grid square of an element of this size: origin and units per grid unit.
  static void placement(glm::vec2 size, glm::vec2& origin, float& k);
  // Draws a name's lines into `box` (its largest centred square), as an element does on
  // its direct path. Unknown names draw the fallback circle.
  static void paint(eng::DrawList& dl, std::string_view name, const eng::Rect2& box,
                    glm::vec4 color, float stroke = DEFAULT_STROKE);

 protected:
  void _draw(eng::DrawList& dl) override;
  void on_enter_tree() override;

 private:
  void _wait_for_atlas();

  std::string _icon = "leaf";
  glm::vec4 _color{1.0f};
  float _stroke = DEFAULT_STROKE;
  bool _bake = false;
  int _atlas_conn = 0;  // one-shot connection to atlases_ready while waiting
};

}  // namespace glim
