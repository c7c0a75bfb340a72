// Text entry: a single-line field (LineEdit) or a multi-line box that wraps at its edge
// and scrolls rather than grows (TextEdit). Placeholder, a limit in code points, caret and
// selection, typed text and input-method composition from the platform, clipboard, focus
// in and out, and an enter signal for single-line fields.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/style_box.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_text.h"

namespace eng {

class TextEntry : public Control {
 public:
  explicit TextEntry(bool multiline);

  bool is_multiline() const { return _multiline; }

  // Replaces the text (cut to the limit; line breaks dropped in a single-line field). The
  // caret goes to the end. Emits no text_changed: only the player's edits do.
  void set_text(std::string_view text);
  const std::string& text() const { return _text; }
  void set_placeholder(std::string text);
  const std::string& placeholder() const { return _placeholder; }
  // Longest text in code points (0 = no limit).
  void set_max_length(size_t cps);
  size_t max_length() const { return _max_len; }
  void set_editable(bool on) { _editable = on; }

  void set_font(std::shared_ptr<Font> font);
  const Font* font() const;
  void set_font_size(float size);
  float font_size() const { return _size; }
  void set_colors(glm::vec4 text, glm::vec4 caret, glm::vec4 placeholder, glm::vec4 selection);
  // Box drawn behind the text, and while focused; margins keep the text in.
  void set_style(const StyleBox& normal, const StyleBox& focused);
  void set_draw_style(bool on) {
    _draw_box = on;
    queue_redraw();
  }

  // Caret and selection as byte offsets into text() (always at code-point starts).
  size_t caret() const { return _caret; }
  void set_caret(size_t byte_offset);
  bool has_selection() const { return _anchor != _caret; }
  std::string selected_text() const;
  void select_all();
  void deselect() {
    _anchor = _caret;
    queue_redraw();
  }
  // The composition the input method shows before it commits (not part of text()).
  const std::string& composition() const { return _compose; }

  // Edits as the player makes them (typing, keys, paste): each emits text_changed.
  void insert_text(std::string_view utf8);
  void delete_backward();
  void delete_forward();

  // Caret rectangle in local units (for the input method's window and tests).
  Rect2 caret_rect();
  // Byte offset nearest a local point.
  size_t offset_at(glm::vec2 local);

  Signal<const std::string&> text_changed;
  Signal<const std::string&> text_submitted;  // Enter in a single-line field

 protected:
  glm::vec2 _content_minimum_size() override;
  void _draw(DrawList& dl) override;
  bool _touch(const UiTouch& ev) override;
  void _focus_changed(bool in) override;
  void _ui_process(double dt) override;
  bool _text_input(std::string_view utf8) override;
  bool _text_composition(std::string_view utf8, int cursor) override;
  bool _key(const UiKeyEvent& ev) override;

 private:
  struct Line {
    size_t begin = 0, end = 0;  // bytes of text shown on the line (end excludes a break)
    float y = 0;                // top of the line, in content units
  };
  Rect2 _content_rect() const;
  const std::vector<Line>& _lines();
  size_t _line_of(size_t offset);
  float _x_of(const Line& l, size_t offset);
  void _edited();
  void _keep_caret_visible();
  void _move_caret(size_t to, bool extend);
  std::string _clean(std::string_view in) const;
  void _inform_platform(bool start = false);

  bool _multiline;
  std::string _text;
  std::string _placeholder;
  std::string _compose;
  size_t _max_len = 0;
  bool _editable = true;
  size_t _caret = 0;
  size_t _anchor = 0;
  std::shared_ptr<Font> _font;
  float _size = 16.0f;
  glm::vec4 _ink{1.0f}, _caret_ink{1.0f}, _placeholder_ink{1, 1, 1, 0.4f},
      _select_ink{1, 1, 1, 0.25f};
  StyleBox _style, _style_focus;
  bool _draw_box = true;
  glm::vec2 _scroll{0.0f};
  double _blink = 0.0;
  int _finger = -1;
  UiHandle<UiRoot> _input_root;  // where text input was started

  // Lines for the current text and width.
  bool _lines_valid = false;
  float _lines_w = -1.0f;
  std::vector<Line> _line_cache;
  float _line_h = 0.0f;
};

class LineEdit : public TextEntry {
 public:
  explicit LineEdit(std::string_view text = "") : TextEntry(false) { set_text(text); }
};

class TextEdit : public TextEntry {
 public:
  explicit TextEdit(std::string_view text = "") : TextEntry(true) { set_text(text); }
};

}  // namespace eng
