/*
 * Draws a style box, or a material in its place, and feeds the box's content margins into the base
 * container's layout through _inner_margins().
 */
#include "engine/ui/panel_container.h"

#include "engine/canvas/draw_list.h"

namespace eng {

PanelContainer::PanelContainer() {
  // A panel is a surface: taps on it do not reach what lies beneath.
  set_mouse_filter(MouseFilter::Stop);
  _style.bg_color = glm::vec4(0.0f);
  _style.border = Sides();
}

void PanelContainer::set_style(const StyleBox& style) {
  bool margins = !(style.content_margin == _style.content_margin);
  _style = style;
  // Only the content margins affect the measured size; a new colour or radius just needs a
  // repaint.
  if (margins) update_minimum_size();
  queue_redraw();
}

void PanelContainer::set_material(std::shared_ptr<CanvasMaterial> m) {
  _material = std::move(m);
  queue_redraw();
}

void PanelContainer::set_draw_style(bool on) {
  _draw_box = on;
  queue_redraw();
}

// The base class both measures and places children through this override, so the two stay in step.
// A margin of 4 with a content margin of 8 insets by 12.
Sides PanelContainer::_inner_margins() {
  Sides a = margins(), b = _style.content_margin;
  return Sides(a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom);
}

void PanelContainer::_draw(DrawList& dl) {
  if (!_draw_box) return;
  Rect2 r(glm::vec2(0.0f), size());
  if (_material)
    dl.draw_style_box(_style, r, _material);
  else
    dl.draw_style_box(_style, r);
}

void PanelContainer::_push_children_clip(DrawList& dl) {
  Rect2 r(glm::vec2(0.0f), size());
  if (_style.radius.any())
    dl.push_clip_rounded(r, _style.radius);
  else
    dl.push_clip_rect(r);
}

}  // namespace eng
