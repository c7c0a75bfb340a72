// Label: text in one font and size, aligned in its rectangle, optionally wrapped at word
// boundaries with a line limit, cut or ended with an ellipsis when it does not fit, with
// an outline and a drop shadow.
#pragma once

#include <memory>
#include <string>

#include "engine/text/text_draw.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_text.h"

namespace eng {

class Label : public Control {
 public:
  enum class VAlign { Top, Center, Bottom };
  // What happens to text wider than the label (without wrapping, or past the line limit).
  enum class Overrun { None, Clip, Ellipsis };

  explicit Label(std::string text = "");

  void set_text(std::string text);
  const std::string& text() const { return _text; }
  // Null = the interface's default font.
  void set_font(std::shared_ptr<Font> font);
  const Font* font() const;
  void set_font_size(float size);
  float font_size() const { return _size; }
  void set_color(glm::vec4 c);
  glm::vec4 color() const { return _style.color; }
  void set_align(TextAlign a);
  TextAlign align() const { return _align; }
  void set_valign(VAlign a);
  VAlign valign() const { return _valign; }
  void set_wrap(bool wrap);
  bool wrap() const { return _wrap; }
  // 0 = no limit.
  void set_max_lines(int n);
  int max_lines() const { return _max_lines; }
  // Without wrapping, Clip and Ellipsis let the label become narrower than its text.
  void set_overrun(Overrun o);
  Overrun overrun() const { return _overrun; }
  void set_outline(float size, glm::vec4 color = glm::vec4(0, 0, 0, 1));
  void set_shadow(glm::vec4 color, glm::vec2 offset, float outline = 0.0f);
  const TextStyle& text_style() const { return _style; }
  // Extra space between lines and after each glyph, in the text's units.
  void set_line_spacing(float s);
  float line_spacing() const { return _line_spacing; }
  void set_letter_spacing(float s);
  float letter_spacing() const { return _letter_spacing; }
  // Shaping and line-breaking language ("" = the current text locale).
  void set_language(std::string lang);

  // The text laid out at the label's current width.
  const TextLayout& current_layout();
  int line_count() { return int(current_layout().lines.size()); }
  // Width of the whole text on one line.
  float text_width();
  void _refresh() override;

 protected:
  glm::vec2 _content_minimum_size() override;
  bool _content_height_for_width() override { return _wrap; }
  float _content_minimum_height(float width) override;
  void _draw(DrawList& dl) override;

 private:
  LayoutOptions _options(float width, bool for_draw) const;
  const TextLayout& _layout_at(float width, bool for_draw);
  void _changed();

  std::string _text;
  std::shared_ptr<Font> _font;
  float _size = 16.0f;
  TextStyle _style;
  TextAlign _align = TextAlign::Left;
  VAlign _valign = VAlign::Top;
  bool _wrap = false;
  int _max_lines = 0;
  Overrun _overrun = Overrun::None;
  float _line_spacing = 0.0f;
  float _letter_spacing = 0.0f;
  std::string _language;

  struct Cached {
    bool valid = false;
    float width = -1.0f;
    TextAlign align = TextAlign::Left;
    uint64_t font_version = 0;
    const Font* font = nullptr;
    TextLayout layout;
  };
  Cached _cache[3];
  int _next_slot = 0;
};

}  // namespace eng
