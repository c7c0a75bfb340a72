/*
 * Draws a track over the whole control and a fill over its left part, as wide as fill_width()
 * says. The setters keep the value inside the range.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>

#include "engine/canvas/draw_list.h"

namespace eng {

ProgressBar::ProgressBar() {
  set_mouse_filter(MouseFilter::Ignore);
  _track.bg_color = glm::vec4(1, 1, 1, 0.14f);
  _track.border = Sides();
  _track.radius = CornerRadii(4);
  _fill = _track;
  _fill.bg_color = glm::vec4(1.0f);
}

void ProgressBar::set_value(float v) {
  v = std::clamp(v, _min, _max);
  if (v == _value) return;
  _value = v;
  queue_redraw();
}

void ProgressBar::set_range(float min, float max) {
  // Reversed bounds are put in order, as std::clamp needs a low bound no greater than the high
  // one.
  _min = std::min(min, max);
  _max = std::max(min, max);
  _value = std::clamp(_value, _min, _max);
  queue_redraw();
}

float ProgressBar::ratio() const {
  // An empty range reads as 0 instead of dividing by zero.
  return _max > _min ? (_value - _min) / (_max - _min) : 0.0f;
}

void ProgressBar::set_track_style(const StyleBox& s) {
  _track = s;
  update_minimum_size();
}

void ProgressBar::set_fill_style(const StyleBox& s) {
  _fill = s;
  queue_redraw();
}

float ProgressBar::fill_width() const {
  float w = size().x * ratio();
  // In a bar 200 wide, value 1 of 0..100 gives 2 units, raised to a minimum fill of 8. The
  // control's width caps that minimum, and a value at the range's start still gives 0.
  if (_value > _min) w = std::max(w, std::min(_min_fill, size().x));
  return w;
}

glm::vec2 ProgressBar::_content_minimum_size() {
  const Sides& m = _track.content_margin;
  return glm::vec2(m.left + m.right, m.top + m.bottom);
}

void ProgressBar::_draw(DrawList& dl) {
  dl.draw_style_box(_track, Rect2(glm::vec2(0.0f), size()));
  float w = fill_width();
  if (w > 0.0f) dl.draw_style_box(_fill, Rect2(0.0f, 0.0f, w, size().y));
}

}  // namespace eng
