/*
 * Draws a box with a line of text and turns touch and hover events into signals. The held, inside,
 * hover and disabled flags together determine state(); touch and hover handlers change them
 * through _set_flags, which redraws and emits state_changed only if the resulting state differs.
 * Measuring and drawing share one shaped run, which the text, font and size setters mark stale
 * before asking for a new minimum size. A press belongs to the finger that began it, and _touch
 * calls _fire only when that finger is released over the button.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/text/text_draw.h"

namespace eng {

Button::Button(std::string text) : _text(std::move(text)) {
  StyleBox base;
  base.bg_color = glm::vec4(0.2f, 0.2f, 0.22f, 1.0f);
  base.radius = CornerRadii(8.0f);
  base.content_margin = Sides(16.0f, 8.0f, 16.0f, 8.0f);
  // The states start as copies of one box and differ in colour only, so their margins agree until
  // a style is set.
  _styles.fill(base);
  _styles[size_t(State::Hover)].bg_color = glm::vec4(0.26f, 0.26f, 0.28f, 1.0f);
  _styles[size_t(State::Pressed)].bg_color = glm::vec4(0.14f, 0.14f, 0.16f, 1.0f);
  _styles[size_t(State::Disabled)].bg_color = glm::vec4(0.2f, 0.2f, 0.22f, 0.5f);
  _inks.fill(glm::vec4(1.0f));
  _inks[size_t(State::Disabled)] = glm::vec4(1, 1, 1, 0.4f);
}

const ShapedText& Button::_shaped() {
  const Font* f = font();
  uint64_t v = f ? f->version() : 0;
  // The run is also stale when font() now returns another font, such as a new default, or when the
  // same font was altered, which its version shows.
  if (!_shape_valid || _shape_font != f || _shape_version != v) {
    _shape = ui_text().shape(f, _text, _font_size, TextOptions());
    _shape_valid = true;
    _shape_font = f;
    _shape_version = v;
  }
  return _shape;
}

void Button::_refresh() {
  _shape_valid = false;
  Control::_refresh();
}

void Button::set_text(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _shape_valid = false;
  update_minimum_size();
}

void Button::set_font(std::shared_ptr<Font> font) {
  _font = std::move(font);
  _shape_valid = false;
  update_minimum_size();
}

const Font* Button::font() const {
  return _font ? _font.get() : ui_default_font().get();
}

void Button::set_font_size(float size) {
  // Clamping before the comparison lets a repeated 0 return early, as it equals the stored 1.
  size = std::max(size, 1.0f);
  if (size == _font_size) return;
  _font_size = size;
  _shape_valid = false;
  update_minimum_size();
}

void Button::set_text_align(TextAlign a) {
  _align = a;
  queue_redraw();
}

void Button::set_style(State s, const StyleBox& style) {
  // Compared before the old style is overwritten. Only margins affect the minimum size, so a
  // colour change costs just a redraw.
  bool margins = !(style.content_margin == _styles[size_t(s)].content_margin);
  _styles[size_t(s)] = style;
  if (margins) update_minimum_size();
  queue_redraw();
}

void Button::set_style_all(const StyleBox& style) {
  for (size_t i = 0; i < STATE_COUNT; ++i) set_style(State(i), style);
}

void Button::set_ink(State s, glm::vec4 color) {
  _inks[size_t(s)] = color;
  queue_redraw();
}

void Button::set_ink_all(glm::vec4 color) {
  for (auto& c : _inks) c = color;
  queue_redraw();
}

void Button::set_disabled(bool d) {
  if (d == _disabled) return;
  State before = state();
  _disabled = d;
  if (d) _held = false;
  queue_redraw();
  if (state() != before) state_changed.emit();
}

Button::State Button::state() const {
  // The order sets the precedence. A held button whose finger has slid off shows Normal rather
  // than Hover.
  if (_disabled) return State::Disabled;
  if (_held && _inside) return State::Pressed;
  if (_hover && !_held) return State::Hover;
  return State::Normal;
}

void Button::_set_flags(bool held, bool inside, bool hover) {
  State before = state();
  _held = held;
  _inside = inside;
  _hover = hover;
  if (state() != before) {
    queue_redraw();
    state_changed.emit();
  }
}

glm::vec2 Button::_content_minimum_size() {
  // The widest margins of any state, so the button does not jump between states.
  glm::vec2 pad(0.0f);
  for (const StyleBox& s : _styles) {
    pad.x = std::max(pad.x, s.content_margin.left + s.content_margin.right);
    pad.y = std::max(pad.y, s.content_margin.top + s.content_margin.bottom);
  }
  if (_text.empty()) return pad;
  float w = _shaped().width;
  float h = ui_text().metrics(font(), _font_size).height;
  // Rounded up so a text 40.2 wide gets 41 and is not short of room.
  return pad + glm::vec2(std::ceil(w), std::ceil(h));
}

Rect2 Button::_content_rect() const {
  const Sides& m = _styles[size_t(state())].content_margin;
  return Rect2(m.left, m.top, size().x - m.left - m.right, size().y - m.top - m.bottom);
}

float Button::_text_x(float w) const {
  Rect2 c = _content_rect();
  // Content 100 wide with text 61 wide starts floor(19.5) = 19 in from the left margin.
  if (_align == TextAlign::Center) return c.pos.x + std::floor((c.size.x - w) * 0.5f);
  if (_align == TextAlign::Right) return c.pos.x + c.size.x - w;
  return c.pos.x;
}

void Button::_draw(DrawList& dl) {
  State s = state();
  if (_draw_box) dl.draw_style_box(_styles[size_t(s)], Rect2(glm::vec2(0.0f), size()));
  if (_text.empty() || !font()) return;
  Rect2 c = _content_rect();
  FontMetrics m = ui_text().metrics(font(), _font_size);
  const ShapedText& run = _shaped();
  float x = _text_x(run.width);
  // Centres the full line height, then goes down by the ascent to the baseline: content height 30,
  // line height 24 and ascent 16 give 3 + 16 = 19 below the content's top.
  float y = c.pos.y + std::floor((c.size.y - m.height) * 0.5f) + m.ascent;
  TextStyle st;
  st.color = _inks[size_t(s)];
  draw_shaped_text(dl, run, glm::vec2(x, y), st);
}

bool Button::_touch(const UiTouch& ev) {
  // Hover events are declined even when disabled; the hover flag is set by _hover_changed instead.
  if (ev.type == UiTouch::Type::Hover) return false;
  if (_disabled) return true;  // a disabled button still covers what lies beneath
  switch (ev.type) {
    case UiTouch::Type::Press:
      if (_held) return true;  // a second finger on a held button does nothing
      _finger = ev.finger;
      _set_flags(true, true, _hover);
      button_down.emit();
      return true;
    case UiTouch::Type::Drag:
      // Sliding off and back switches Pressed off and on without ending the press. Drags of other
      // fingers are consumed but change nothing.
      if (_held && ev.finger == _finger) _set_flags(true, has_point(ev.pos), _hover);
      return true;
    case UiTouch::Type::Release: {
      if (!_held || ev.finger != _finger) return true;
      bool fire = has_point(ev.pos);
      _finger = -1;
      _set_flags(false, false, fire && _hover);
      // A button_up handler may destroy or disable the button, so both are checked again before
      // firing.
      UiHandle<Control> self(this);
      button_up.emit();
      if (fire && self.get() && !_disabled) _fire();
      return true;
    }
    default:
      return false;
  }
}

void Button::_fire() {
  pressed.emit();
}

void Button::_touch_cancelled(int finger) {
  // A cancelled press emits button_up like a release but does not fire.
  if (finger != _finger) return;
  _finger = -1;
  _set_flags(false, false, _hover);
  button_up.emit();
}

void Button::_hover_changed(bool inside) {
  _set_flags(_held, _inside, inside);
}

}  // namespace eng
