// A flat style box: face colour, borders per side, radius per corner, a drop shadow and
// margins. The canvas draws it with a signed-distance shader, so every corner stays smooth
// at any size.
#pragma once

#include <glm/glm.hpp>

#include "engine/canvas/geometry.h"

namespace eng {

// Per-corner radii in canvas units.
struct CornerRadii {
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;

  CornerRadii() = default;
  explicit CornerRadii(float all)
      : top_left(all), top_right(all), bottom_right(all), bottom_left(all) {}
  CornerRadii(float tl, float tr, float br, float bl)
      : top_left(tl), top_right(tr), bottom_right(br), bottom_left(bl) {}
  bool any() const { return top_left > 0 || top_right > 0 || bottom_right > 0 || bottom_left > 0; }
  bool operator==(const CornerRadii&) const = default;
};

// Four widths: left, top, right, bottom.
struct Sides {
  float left = 0, top = 0, right = 0, bottom = 0;

  Sides() = default;
  explicit Sides(float all) : left(all), top(all), right(all), bottom(all) {}
  Sides(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
  bool operator==(const Sides&) const = default;
};

struct StyleBox {
  glm::vec4 bg_color{0.6f, 0.6f, 0.6f, 1.0f};
  bool draw_center = true;

  glm::vec4 border_color{0.8f, 0.8f, 0.8f, 1.0f};
  Sides border;               // border widths per side
  bool border_blend = false;  // fade the border into the face instead of a hard line

  CornerRadii radius;
  bool anti_aliased = true;

  glm::vec4 shadow_color{0.0f, 0.0f, 0.0f, 0.6f};
  float shadow_size = 0.0f;  // blur extent of the shadow; 0 = no shadow
  glm::vec2 shadow_offset{0.0f};

  Sides expand;          // the drawn box reaches this far outside the rectangle
  Sides content_margin;  // space that a container keeps inside the box (layout only)

  StyleBox& set_bg(glm::vec4 c) {
    bg_color = c;
    return *this;
  }
  StyleBox& set_radius(float all) {
    radius = CornerRadii(all);
    return *this;
  }
  StyleBox& set_border(float all, glm::vec4 c) {
    border = Sides(all);
    border_color = c;
    return *this;
  }
  StyleBox& set_shadow(glm::vec4 c, float size, glm::vec2 offset) {
    shadow_color = c;
    shadow_size = size;
    shadow_offset = offset;
    return *this;
  }
  StyleBox& set_margin(float all) {
    content_margin = Sides(all);
    return *this;
  }

  // The rectangle actually drawn for a control rectangle (expand margins applied).
  Rect2 draw_rect(const Rect2& r) const {
    return r.grown(expand.left, expand.top, expand.right, expand.bottom);
  }
};

}  // namespace eng
