// Button: a style box and an ink (text colour) per state. It fires `pressed` when a press
// that began on it is released on it. Child controls are laid over the button by their
// anchors (a row of icon and text, say) and do not widen it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/canvas/style_box.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_text.h"

namespace eng {

class Button : public Control {
 public:
  enum class State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
  static constexpr size_t STATE_COUNT = 4;

  explicit Button(std::string text = "");

  void set_text(std::string text);
  const std::string& text() const { return _text; }
  void set_font(std::shared_ptr<Font> font);
  const Font* font() const;
  void set_font_size(float size);
  float font_size() const { return _font_size; }
  void set_text_align(TextAlign a);
  TextAlign text_align() const { return _align; }

  void set_style(State s, const StyleBox& style);
  // The same box for every state.
  void set_style_all(const StyleBox& style);
  const StyleBox& style(State s) const { return _styles[size_t(s)]; }
  void set_ink(State s, glm::vec4 color);
  void set_ink_all(glm::vec4 color);
  glm::vec4 ink(State s) const { return _inks[size_t(s)]; }
  void set_draw_style(bool on) {
    _draw_box = on;
    queue_redraw();
  }

  void set_disabled(bool d);
  bool is_disabled() const { return _disabled; }
  // The state the button shows now.
  State state() const;
  // A finger is down on the button (and still over it).
  bool is_held_down() const { return _held && _inside; }

  Signal<> pressed;      // released over the button after a press on it
  Signal<> button_down;  // a press began on the button
  Signal<> button_up;    // the press ended (fired or not)
  Signal<> state_changed;

 protected:
  glm::vec2 _content_minimum_size() override;
  void _draw(DrawList& dl) override;
  bool _touch(const UiTouch& ev) override;
  void _touch_cancelled(int finger) override;
  void _hover_changed(bool inside) override;
  // The area inside the current style's content margins.
  Rect2 _content_rect() const;
  // Left edge of one line of text of width w in the content area.
  float _text_x(float w) const;
  void _set_flags(bool held, bool inside, bool hover);
  // What a press does (LinkButton opens its link).
  virtual void _fire();
  // The text shaped once for drawing and measuring.
  const ShapedText& _shaped();
  void _refresh() override;

 private:
  std::string _text;
  std::shared_ptr<Font> _font;
  float _font_size = 16.0f;
  TextAlign _align = TextAlign::Center;
  std::array<StyleBox, STATE_COUNT> _styles;
  std::array<glm::vec4, STATE_COUNT> _inks;
  bool _draw_box = true;
  bool _disabled = false;
  bool _held = false;
  bool _inside = false;
  bool _hover = false;
  int _finger = -1;
  ShapedText _shape;
  bool _shape_valid = false;
  const Font* _shape_font = nullptr;
  uint64_t _shape_version = 0;
};

}  // namespace eng
