/*
 * Offsets one content child by a clamped scroll position, driven by drags and then by a decaying
 * glide. A drag arrives either through _touch() or by taking over a child's touch; both feed the
 * same finger and speed fields. Release turns the smoothed drag speed into a velocity, which
 * _ui_process() applies frame by frame through set_scroll().
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"

namespace eng {

ScrollContainer::ScrollContainer() {
  set_clip_children(true);
  set_mouse_filter(MouseFilter::Pass);
}

Control* ScrollContainer::content() const {
  for (size_t n = 0; n < child_count(); ++n) {
    auto* c = dynamic_cast<Control*>(child(n));
    if (c && c->is_visible()) return c;
  }
  return nullptr;
}

glm::vec2 ScrollContainer::_content_minimum_size() {
  Control* c = content();
  // The width follows the content but the height asks for nothing, so a parent can make the area
  // shorter than what it scrolls.
  return glm::vec2(c ? c->minimum_size().x : 0.0f, 0.0f);
}

float ScrollContainer::_content_height() {
  Control* c = content();
  if (!c) return 0.0f;
  float w = std::max(size().x, c->minimum_size().x);
  // Content shorter than the area is stretched to fill it, which makes max_scroll() 0.
  return std::max(size().y, c->minimum_height_for_width(w));
}

float ScrollContainer::max_scroll() {
  return std::max(0.0f, _content_height() - size().y);
}

void ScrollContainer::set_scroll(float y) {
  y = std::clamp(y, 0.0f, max_scroll());
  // Returning on an unchanged value keeps `scrolled` quiet at the ends, and _ui_process() relies
  // on the unchanged position to detect them.
  if (y == _scroll) return;
  _scroll = y;
  _queue_layout();
  queue_redraw();
  scrolled.emit();
}

void ScrollContainer::_layout_children() {
  Control* c = content();
  if (!c) return;
  float w = std::max(size().x, c->minimum_size().x);
  float h = _content_height();
  // Clamped again here because the content may have shrunk or the area grown since the last
  // scroll; this path does not emit `scrolled`.
  _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, h - size().y));
  c->_place(Rect2(0.0f, -_scroll, w, h));
  // Only the first visible child scrolls; others are laid over the area by their anchors.
  for (size_t n = 0; n < child_count(); ++n) {
    auto* o = dynamic_cast<Control*>(child(n));
    if (o && o != c && o->is_visible()) o->_place(o->_anchored_rect(size()));
  }
}

bool ScrollContainer::_wants_drag_from_child(const UiTouch& ev, glm::vec2 start_local) {
  if (_pressed || max_scroll() <= 0.0f) return false;
  if (std::fabs(ev.pos.y - start_local.y) <= DRAG_THRESHOLD) return false;
  // Take over: continue from where the finger went down, so no movement is lost.
  _pressed = true;
  _dragging = true;
  _finger = ev.finger;
  // _touch() measures the next drag from here: a press at y 200 taken over at 188 still scrolls
  // the full 12 units.
  _last_y = start_local.y;
  _start_y = start_local.y;
  _velocity = 0.0f;
  _recent_v = 0.0f;
  _since_drag = 0.0;
  return true;
}

bool ScrollContainer::_claims_press(const UiTouch&) {
  // A finger on a gliding list stops it; it does not press what glides under it.
  return !_pressed && std::fabs(_velocity) > 60.0f;
}

bool ScrollContainer::_touch(const UiTouch& ev) {
  switch (ev.type) {
    case UiTouch::Type::Press:
      if (max_scroll() <= 0.0f && std::fabs(_velocity) <= 60.0f) return false;  // let it pass
      _pressed = true;
      _dragging = false;
      _finger = ev.finger;
      _last_y = _start_y = ev.pos.y;
      _velocity = 0.0f;  // a touch stops a glide
      _recent_v = 0.0f;
      set_ui_processing(false);
      return true;
    case UiTouch::Type::Drag: {
      // Other fingers are swallowed, so a second touch cannot make the content jump.
      if (!_pressed || ev.finger != _finger) return true;
      if (!_dragging && std::fabs(ev.pos.y - _start_y) <= DRAG_THRESHOLD) return true;
      _dragging = true;
      float dy = ev.pos.y - _last_y;
      _last_y = ev.pos.y;
      // Several drags can arrive between two frame steps, leaving the elapsed time at 0; the floor
      // keeps the speed finite.
      double dt = std::max(_since_drag, 1.0 / 120.0);
      // Moving the finger up scrolls forward, hence the minus sign. A move of -6 in 1/60 s is 360
      // units per second, and from rest the smoothed speed becomes 144.
      _recent_v = 0.6f * _recent_v + 0.4f * float(-dy / dt);
      _since_drag = 0.0;
      set_scroll(_scroll - dy);
      set_ui_processing(true);  // to time the drags
      return true;
    }
    case UiTouch::Type::Release:
      if (ev.finger != _finger) return true;
      // A finger that rested for 0.1 s or more before lifting leaves the content where it is.
      if (_dragging && _since_drag < 0.1) _velocity = _recent_v;
      _pressed = _dragging = false;
      _finger = -1;
      set_ui_processing(std::fabs(_velocity) > 1.0f);
      return true;
    case UiTouch::Type::Hover:
      return false;
  }
  return false;
}

void ScrollContainer::_touch_cancelled(int) {
  _pressed = _dragging = false;
  _finger = -1;
}

void ScrollContainer::_ui_process(double dt) {
  if (_pressed) {
    _since_drag += dt;
    return;
  }
  if (std::fabs(_velocity) < 5.0f) {
    _velocity = 0.0f;
    set_ui_processing(false);
    return;
  }
  float before = _scroll;
  set_scroll(_scroll + _velocity * float(dt));
  if (_scroll == before) _velocity = 0.0f;  // hit an end
  // Exponential decay makes the slowdown independent of frame rate; about 2% of the speed is left
  // after one second.
  _velocity *= float(std::exp(-4.0 * dt));
}

bool ScrollContainer::_visible_part_of_child(const Control* child, Rect2& out) const {
  // Culling applies to the scrolled child alone, and only while clipping hides what lies outside
  // the area.
  if (child != content() || !clip_children()) return false;
  // The content sits at y = -scroll: the visible band is scroll .. scroll + height.
  out = Rect2(-CULL_MARGIN, _scroll - CULL_MARGIN, size().x + 2 * CULL_MARGIN,
              size().y + 2 * CULL_MARGIN);
  return true;
}

void ScrollContainer::_draw_over(DrawList& dl) {
  if (!_indicator) return;
  float total = _content_height();
  float h = size().y;
  if (total <= h + 0.5f || h <= 0.0f) return;
  // A 400 unit area over 1600 units of content gets a bar of 100; at scroll 600 of 1200 it sits at
  // 150, halfway along its 300 units of travel.
  float bar = std::max(24.0f, h * h / total);
  float y = (h - bar) * (_scroll / (total - h));
  dl.draw_rounded_rect(Rect2(size().x - 6.0f, y, 4.0f, bar), 2.0f, glm::vec4(1, 1, 1, 0.25f));
}

}  // namespace eng
