/*
 * Edits a UTF-8 string held in one buffer, with a caret and an anchor as byte offsets; the
 * selection is whatever lies between them. Typing, pasting and deleting change the buffer and end
 * in _edited(), while touches and arrow keys go through _move_caret(). Both keep the caret in view
 * and tell the platform where it is. Geometry comes from _lines(), a cache of byte ranges rebuilt
 * when the width changes or _lines_valid is cleared, so code that changes the text, font or size
 * must clear that flag before asking for positions.
 */
#include "engine/ui/text_entry.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/core/utf8.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_root.h"

namespace eng {

namespace {
bool is_cont(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
// Steps over one whole code point: in a string starting with a two-byte letter, offset 0 leads to
// 2. At the end it stays at the end.
size_t next_cp(const std::string& s, size_t b) {
  if (b >= s.size()) return s.size();
  ++b;
  while (b < s.size() && is_cont((unsigned char)s[b])) ++b;
  return b;
}
size_t prev_cp(const std::string& s, size_t b) {
  if (b == 0) return 0;
  --b;
  while (b > 0 && is_cont((unsigned char)s[b])) --b;
  return b;
}
// Pulls an offset inside a multi-byte code point back to its first byte, and one past the end to
// the end, so a later cut cannot split a character.
size_t snap_cp(const std::string& s, size_t b) {
  b = std::min(b, s.size());
  while (b > 0 && b < s.size() && is_cont((unsigned char)s[b])) --b;
  return b;
}
}  // namespace

TextEntry::TextEntry(bool multiline) : _multiline(multiline) {
  set_focusable(true);
  set_mouse_filter(MouseFilter::Stop);
  _style.bg_color = glm::vec4(0, 0, 0, 0.3f);
  _style.radius = CornerRadii(6.0f);
  _style.content_margin = Sides(8.0f, 6.0f, 8.0f, 6.0f);
  // The focused style starts as a copy, so both have the same content margins and differ in the
  // border.
  _style_focus = _style;
  _style_focus.border = Sides(2.0f);
  _style_focus.border_color = glm::vec4(1, 1, 1, 0.5f);
}

// --- properties ---------------------------------------------------------------------------------

std::string TextEntry::_clean(std::string_view in) const {
  std::string s = utf8_sanitize(in);
  if (!_multiline) {
    std::erase_if(s, [](char c) { return c == '\n' || c == '\r'; });
  } else {
    // Dropping the carriage returns turns a CR LF pair into the single '\n' that the line code
    // looks for.
    std::erase(s, '\r');
  }
  return s;
}

// Replaces everything without emitting text_changed and regardless of _editable. The caret goes to
// the end and any selection is dropped.
void TextEntry::set_text(std::string_view text) {
  std::string s = _clean(text);
  if (_max_len > 0) s = utf8_truncate(s, _max_len);
  _text = std::move(s);
  _caret = _anchor = _text.size();
  _lines_valid = false;
  _scroll = glm::vec2(0.0f);
  _keep_caret_visible();
  queue_redraw();
}

void TextEntry::set_placeholder(std::string text) {
  _placeholder = std::move(text);
  queue_redraw();
}

void TextEntry::set_max_length(size_t cps) {
  _max_len = cps;
  // set_text() does the cutting, so shortening also moves the caret to the end. Text that already
  // fits is left alone, caret included.
  if (cps > 0 && utf8_length(_text) > cps) set_text(_text);
}

void TextEntry::set_font(std::shared_ptr<Font> font) {
  _font = std::move(font);
  _lines_valid = false;
  update_minimum_size();
}

const Font* TextEntry::font() const {
  return _font ? _font.get() : ui_default_font().get();
}

void TextEntry::set_font_size(float size) {
  _size = std::max(size, 1.0f);
  _lines_valid = false;
  update_minimum_size();
}

void TextEntry::set_colors(glm::vec4 text, glm::vec4 caret, glm::vec4 placeholder,
                           glm::vec4 selection) {
  _ink = text;
  _caret_ink = caret;
  _placeholder_ink = placeholder;
  _select_ink = selection;
  queue_redraw();
}

void TextEntry::set_style(const StyleBox& normal, const StyleBox& focused) {
  _style = normal;
  _style_focus = focused;
  // New content margins change the width available to wrapped lines.
  _lines_valid = false;
  update_minimum_size();
}

glm::vec2 TextEntry::_content_minimum_size() {
  const Sides& m = _style.content_margin;
  float lh = ui_text().metrics(font(), _size).height;
  return glm::vec2(m.left + m.right + _size * 2.0f, m.top + m.bottom + lh);
}

Rect2 TextEntry::_content_rect() const {
  // The normal style's margins are used in both states, so gaining focus does not shift the text.
  const Sides& m = _style.content_margin;
  return Rect2(m.left, m.top, std::max(0.0f, size().x - m.left - m.right),
               std::max(0.0f, size().y - m.top - m.bottom));
}

// --- lines ---------------------------------------------------------------------------------------

const std::vector<TextEntry::Line>& TextEntry::_lines() {
  float w = _content_rect().size.x;
  // Width is the one input checked here; changes to text, font or size must have cleared
  // _lines_valid.
  if (_lines_valid && w == _lines_w) return _line_cache;
  _lines_valid = true;
  _lines_w = w;
  _line_cache.clear();
  _line_h = ui_text().metrics(font(), _size).height;
  if (!_multiline) {
    // A single-line field is one range over the whole text, scrolled sideways instead of wrapped.
    _line_cache.push_back({0, _text.size(), 0.0f});
    return _line_cache;
  }
  LayoutOptions o;
  o.wrap = TextWrap::Word;
  o.max_width = std::max(w, 1.0f);
  TextLayout l = ui_text().layout(font(), _text, _size, o);
  if (l.line_height > 0) _line_h = l.line_height;
  float y = 0.0f;
  for (const TextLine& tl : l.lines) {
    _line_cache.push_back({tl.byte_begin, std::min(tl.byte_end, _text.size()), y});
    y += _line_h;
  }
  if (_line_cache.empty()) {
    // No layout (no font): hard line breaks only.
    size_t b = 0;
    // "a\n\nb" gives the ranges 0-1, 2-2 and 3-4: the break belongs to no range, and an empty line
    // keeps its own entry. At least one line always results, which lets callers index the list
    // without a check.
    while (true) {
      size_t nl = _text.find('\n', b);
      _line_cache.push_back({b, nl == std::string::npos ? _text.size() : nl, y});
      y += _line_h;
      if (nl == std::string::npos) break;
      b = nl + 1;
    }
  } else if (!_text.empty() && _text.back() == '\n' && _line_cache.back().begin < _text.size()) {
    // A caret after a final line break sits on a new, empty line.
    _line_cache.push_back({_text.size(), _text.size(), y});
  }
  return _line_cache;
}

// Picks the last line that starts at or before the offset, so a caret exactly at the start of a
// wrapped line belongs to that line and not to the end of the one above.
size_t TextEntry::_line_of(size_t off) {
  const auto& ls = _lines();
  size_t best = 0;
  for (size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].begin <= off)
      best = i;
    else
      break;
  }
  return best;
}

float TextEntry::_x_of(const Line& l, size_t off) {
  off = std::clamp(off, l.begin, l.end);
  if (off == l.begin) return 0.0f;
  // Measures the text from the line's start up to the offset, so the position is that of the
  // prefix as a whole, not a sum of single glyphs.
  return ui_text().width(font(), std::string_view(_text).substr(l.begin, off - l.begin), _size,
                         TextOptions());
}

size_t TextEntry::offset_at(glm::vec2 local) {
  Rect2 c = _content_rect();
  // Undoes the content inset and the scroll, the reverse of what caret_rect() does.
  glm::vec2 p = local - c.pos + _scroll;
  const auto& ls = _lines();
  if (ls.empty()) return 0;
  int idx = _line_h > 0 ? int(std::floor(p.y / _line_h)) : 0;
  // Points above the first line or below the last one resolve to those lines, so a drag outside
  // the field still selects.
  idx = std::clamp(idx, 0, int(ls.size()) - 1);
  const Line l = ls[size_t(idx)];
  // Prefix widths grow with the offset: find the code point boundary nearest p.x.
  std::vector<size_t> stops;
  for (size_t b = l.begin; b < l.end; b = next_cp(_text, b)) stops.push_back(b);
  stops.push_back(l.end);
  size_t lo = 0, hi = stops.size() - 1;
  // Halving the range means only a few prefixes are measured. With stops at x 0, 8 and 16 and a
  // point at 13, the search ends on 8, the last stop not beyond the point.
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (_x_of(l, stops[mid + 1]) <= p.x)
      lo = mid + 1;
    else
      hi = mid;
  }
  size_t at = lo;
  if (at + 1 < stops.size()) {
    float a = _x_of(l, stops[at]), b = _x_of(l, stops[at + 1]);
    // Then the nearer neighbour wins: 13 is 5 from 8 but 3 from 16, so the caret lands at 16.
    if (p.x - a > b - p.x) ++at;
  }
  return stops[at];
}

Rect2 TextEntry::caret_rect() {
  const auto& ls = _lines();
  const Line& l = ls[_line_of(_caret)];
  Rect2 c = _content_rect();
  float x = _x_of(l, _caret);
  return Rect2(c.pos + glm::vec2(x, l.y) - _scroll, glm::vec2(2.0f, _line_h));
}

void TextEntry::_keep_caret_visible() {
  // Before the first layout there is no width to scroll within.
  if (size().x <= 0.0f) return;
  const auto& ls = _lines();
  const Line& l = ls[_line_of(_caret)];
  Rect2 c = _content_rect();
  if (_multiline) {
    if (l.y < _scroll.y) _scroll.y = l.y;
    // Tested after the top edge, so in a field shorter than one line the bottom of the caret's
    // line wins.
    if (l.y + _line_h > _scroll.y + c.size.y) _scroll.y = l.y + _line_h - c.size.y;
    _scroll.y = std::max(0.0f, _scroll.y);
  } else {
    float x = _x_of(l, _caret);
    if (x < _scroll.x) _scroll.x = x;
    // The 2 is the caret's width from caret_rect(). With the caret at x 150 in 100 units of
    // content, the scroll becomes 52.
    if (x + 2.0f > _scroll.x + c.size.x) _scroll.x = x + 2.0f - c.size.x;
    _scroll.x = std::max(0.0f, _scroll.x);
  }
}

// --- editing
// --------------------------------------------------------------------------------------

void TextEntry::set_caret(size_t off) {
  _caret = _anchor = snap_cp(_text, off);
  _keep_caret_visible();
  _blink = 0.0;
  queue_redraw();
}

std::string TextEntry::selected_text() const {
  size_t a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
  return _text.substr(a, b - a);
}

void TextEntry::select_all() {
  _anchor = 0;
  _caret = _text.size();
  queue_redraw();
}

// The order matters: the line cache is dropped before the caret is located, and the scroll settles
// before the platform gets the caret's rectangle. The signal comes last, so a handler sees a
// finished state and may change the text itself.
void TextEntry::_edited() {
  _lines_valid = false;
  _blink = 0.0;
  _keep_caret_visible();
  _inform_platform();
  queue_redraw();
  text_changed.emit(_text);
}

// Replaces the selection, or inserts at the caret when there is none. An empty string therefore
// deletes the selection, which the delete keys and cut use.
void TextEntry::insert_text(std::string_view utf8) {
  if (!_editable) return;
  std::string s = _clean(utf8);
  size_t a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
  bool had_selection = a != b;
  if (_max_len > 0) {
    // Only text outside the selection counts against the limit, in code points. With a limit of 5
    // and "ell" selected in "hello", 2 are kept and 3 fit, so inserting "abcd" gives "habco".
    size_t keep = utf8_length(std::string_view(_text).substr(0, a)) +
                  utf8_length(std::string_view(_text).substr(b));
    size_t room = keep >= _max_len ? 0 : _max_len - keep;
    s = utf8_truncate(s, room);
  }
  // Nothing inserted and nothing removed must not report a change.
  if (s.empty() && !had_selection) return;
  _text.replace(a, b - a, s);
  _caret = _anchor = a + s.size();
  _edited();
}

void TextEntry::delete_backward() {
  if (!_editable) return;
  if (has_selection()) {
    insert_text("");
    return;
  }
  if (_caret == 0) return;
  size_t p = prev_cp(_text, _caret);
  _text.erase(p, _caret - p);
  _caret = _anchor = p;
  _edited();
}

void TextEntry::delete_forward() {
  if (!_editable) return;
  if (has_selection()) {
    insert_text("");
    return;
  }
  if (_caret >= _text.size()) return;
  size_t n = next_cp(_text, _caret);
  // The caret stays put, as the text after it moves up to it.
  _text.erase(_caret, n - _caret);
  _edited();
}

void TextEntry::_move_caret(size_t to, bool extend) {
  _caret = snap_cp(_text, to);
  // Leaving the anchor behind is what creates or grows a selection.
  if (!extend) _anchor = _caret;
  _blink = 0.0;
  _keep_caret_visible();
  _inform_platform();
  queue_redraw();
}

// --- input
// -----------------------------------------------------------------------------------------

bool TextEntry::_touch(const UiTouch& ev) {
  switch (ev.type) {
    case UiTouch::Type::Press:
      // While one finger is selecting, further presses are swallowed without moving the caret.
      if (_finger >= 0) return true;
      _finger = ev.finger;
      grab_focus();
      // The press sets both caret and anchor; later drags move the caret alone, selecting from the
      // point of the press.
      _move_caret(offset_at(ev.pos), false);
      return true;
    case UiTouch::Type::Drag:
      if (ev.finger == _finger) _move_caret(offset_at(ev.pos), true);
      return true;
    case UiTouch::Type::Release:
      if (ev.finger == _finger) _finger = -1;
      return true;
    case UiTouch::Type::Hover:
      return false;
  }
  return false;
}

void TextEntry::_inform_platform(bool start) {
  if (!has_focus() || !ui_root()) return;
  UiRoot* r = ui_root();
  Rect2 c = global_transform().apply_bounds(caret_rect());
  // The platform takes the caret's rectangle in pixels, so the local one goes through the global
  // transform and then the pixel scale.
  Rect2 px(c.pos * r->pixel_scale(), c.size * r->pixel_scale());
  if (start)
    r->platform().start_text_input(px);
  else
    r->platform().set_text_input_rect(px);
}

void TextEntry::_focus_changed(bool in) {
  _blink = 0.0;
  set_ui_processing(in);
  if (in) {
    _input_root = UiHandle<UiRoot>(ui_root());
    _inform_platform(true);
  } else {
    // Losing focus discards a composition that was not committed; it was never part of _text.
    _compose.clear();
    _finger = -1;
    // Possibly already detached from the root: stop where it was started.
    if (UiRoot* r = _input_root.get()) r->platform().stop_text_input();
    _input_root.reset();
  }
  queue_redraw();
}

void TextEntry::_ui_process(double dt) {
  bool was = std::fmod(_blink, 1.0) < 0.5;
  _blink += dt;
  // Repaints only when the caret turns on or off, every half second. Edits and caret moves reset
  // _blink to 0, so the caret stays visible while in use.
  if ((std::fmod(_blink, 1.0) < 0.5) != was) queue_redraw();
}

bool TextEntry::_text_input(std::string_view utf8) {
  // Committed text takes the place of the composition, which must not be drawn beside it.
  _compose.clear();
  insert_text(utf8);
  return true;
}

bool TextEntry::_text_composition(std::string_view utf8, int) {
  // Kept apart from _text, so a composition neither counts towards the length limit nor emits
  // text_changed until it is committed.
  _compose = _clean(utf8);
  queue_redraw();
  return true;
}

bool TextEntry::_key(const UiKeyEvent& ev) {
  UiPlatform* plat = ui_root() ? &ui_root()->platform() : nullptr;
  switch (ev.key) {
    case UiKey::Backspace:
      delete_backward();
      return true;
    case UiKey::Delete:
      delete_forward();
      return true;
    case UiKey::Left:
      // Without Shift, an arrow key collapses a selection to its edge on that side instead of
      // stepping one character from the caret.
      if (has_selection() && !ev.shift)
        _move_caret(std::min(_anchor, _caret), false);
      else
        _move_caret(prev_cp(_text, _caret), ev.shift);
      return true;
    case UiKey::Right:
      if (has_selection() && !ev.shift)
        _move_caret(std::max(_anchor, _caret), false);
      else
        _move_caret(next_cp(_text, _caret), ev.shift);
      return true;
    case UiKey::Up:
    case UiKey::Down: {
      if (!_multiline) {
        _move_caret(ev.key == UiKey::Up ? 0 : _text.size(), ev.shift);
        return true;
      }
      const auto& ls = _lines();
      size_t li = _line_of(_caret);
      // Up on the first line goes to the start of the text and Down on the last line to its end.
      if ((ev.key == UiKey::Up && li == 0) || (ev.key == UiKey::Down && li + 1 >= ls.size())) {
        _move_caret(ev.key == UiKey::Up ? 0 : _text.size(), ev.shift);
        return true;
      }
      Rect2 cr = caret_rect();
      float dy = ev.key == UiKey::Up ? -_line_h : _line_h;
      _move_caret(offset_at(cr.pos + glm::vec2(0.0f, dy + _line_h * 0.5f)), ev.shift);
      return true;
    }
    case UiKey::Home:
    case UiKey::End: {
      size_t to;
      // Ctrl goes to the ends of the whole text; otherwise a multi-line field uses the ends of the
      // caret's line.
      if (ev.ctrl || !_multiline) {
        to = ev.key == UiKey::Home ? 0 : _text.size();
      } else {
        const Line& l = _lines()[_line_of(_caret)];
        to = ev.key == UiKey::Home ? l.begin : l.end;
      }
      _move_caret(to, ev.shift);
      return true;
    }
    case UiKey::Enter:
      if (_multiline)
        insert_text("\n");
      else
        text_submitted.emit(_text);
      return true;
    case UiKey::Escape:
      release_focus();
      return true;
    case UiKey::A:
      if (!ev.ctrl) return false;
      select_all();
      return true;
    case UiKey::C:
    case UiKey::X:
      if (!ev.ctrl) return false;
      if (has_selection() && plat) {
        plat->set_clipboard_text(selected_text());
        // In a field that is not editable insert_text() returns at once, so cut then acts as copy.
        if (ev.key == UiKey::X) insert_text("");
      }
      return true;
    case UiKey::V:
      if (!ev.ctrl) return false;
      // Pasted text gets the same cleaning and length limit as typed text.
      if (plat) insert_text(plat->clipboard_text());
      return true;
    default:
      return false;
  }
}

// --- drawing
// -----------------------------------------------------------------------------------------

void TextEntry::_draw(DrawList& dl) {
  bool focus = has_focus();
  if (_draw_box) dl.draw_style_box(focus ? _style_focus : _style, Rect2(glm::vec2(0.0f), size()));
  const Font* f = font();
  Rect2 c = _content_rect();
  FontMetrics m = ui_text().metrics(f, _size);
  dl.push_clip_rect(c.grown(2.0f));
  const auto& ls = _lines();
  glm::vec2 origin = c.pos - _scroll;
  // A running composition hides the placeholder even though _text is still empty.
  if (_text.empty() && _compose.empty()) {
    if (!_placeholder.empty() && f) {
      if (_multiline) {
        LayoutOptions o;
        o.wrap = TextWrap::Word;
        o.max_width = std::max(c.size.x, 1.0f);
        TextStyle st;
        st.color = _placeholder_ink;
        draw_text_layout(dl, ui_text().layout(f, _placeholder, _size, o), origin, st);
      } else {
        draw_text(dl, *f, _placeholder, origin + glm::vec2(0.0f, m.ascent), _size,
                  _placeholder_ink);
      }
    }
  } else {
    size_t sa = std::min(_anchor, _caret), sb = std::max(_anchor, _caret);
    for (const Line& l : ls) {
      // Skips lines outside the visible band, so a long text costs drawing and measuring only for
      // what shows.
      if (l.y - _scroll.y > c.size.y + _line_h || l.y + _line_h < _scroll.y) continue;
      // An offset equal to l.end still counts, so a selection starting at a line break marks that
      // line. For "ab\ncd" with 1 to 4 selected, the first line is marked from 1 to 2 plus a stub
      // for the break, the second from 3 to 4.
      if (sa != sb && sb > l.begin && sa <= l.end) {
        float x0 = _x_of(l, std::max(sa, l.begin)), x1 = _x_of(l, std::min(sb, l.end));
        if (sb > l.end && _multiline) x1 += _size * 0.3f;  // the selected line break
        dl.draw_rect(
            Rect2(origin + glm::vec2(x0, l.y), glm::vec2(std::max(x1 - x0, 1.0f), _line_h)),
            _select_ink);
      }
      if (f && l.end > l.begin)
        draw_text(dl, *f, std::string_view(_text).substr(l.begin, l.end - l.begin),
                  origin + glm::vec2(0.0f, l.y + m.ascent), _size, _ink);
    }
  }
  if (focus) {
    Rect2 cr = caret_rect();
    if (!_compose.empty() && f) {
      // The composition is drawn at the caret with a line beneath it and replaces the blinking
      // caret; the lines themselves are not laid out again for it.
      float w = draw_text(dl, *f, _compose, cr.pos + glm::vec2(0.0f, m.ascent), _size, _ink);
      dl.draw_line(cr.pos + glm::vec2(0.0f, _line_h - 1.0f), cr.pos + glm::vec2(w, _line_h - 1.0f),
                   _ink, 1.0f);
    } else if (std::fmod(_blink, 1.0) < 0.5) {
      dl.draw_rect(cr, _caret_ink);
    }
  }
  dl.pop_clip();
}

}  // namespace eng
